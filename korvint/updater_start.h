#pragma once
// Starting the maker's updater "vestnovik.exe" from the program folder. It is started only when its
// embedded signature is the publisher's, so a file that a download or anyone else put there is never run
// unless the publisher made it.
namespace korvint {

// True only when the updater file is there and carries a valid signature by the publisher's key. A symbolic
// link in its place is no updater: what it points to is neither checked nor started nor changed.
bool updater_signature_ok();

// Starts the updater on its own, without waiting, when its signature is valid: with the argument "/hide"
// at start-up (it then works in the background), without arguments from the dialog. The file is made
// executable only then. True when it was started.
bool start_updater(bool hide);

}  // namespace korvint
