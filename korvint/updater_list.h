#pragma once
// The updater list "internet.ini" in the program folder, through which the program tells the maker's
// updater "vestnovik.exe" where the updater and this program's new versions come from, and which file
// and title this program has. Loaded once when the library starts; changed in memory, saved on request.
//
// Lines (from 0 here): 0 the updater's folder address, 1 written by others, 2 this program's folder
// address, 3 the program's description element.
#include <string>

#include "korvint/text_list.h"

namespace korvint {

// The maker's web site: the environment variable MELODRONIK_UPDATE_HOST (host, or host:port), or the
// program's own default under example.org.
std::string update_host();
// The publisher's Ed25519 public key (64 hex digits) that an updater file must be signed with: the
// environment variable MELODRONIK_UPDATE_KEY, or the built-in key.
std::string publisher_key();

std::string default_updater_address();  // "http://" + host + "/my_program/vestnovik"
std::string default_program_address();  // "http://" + host + "/my_program/melodronik"

const std::string& updater_file_name();  // "vestnovik.exe"
std::string updater_path();              // in the program folder
std::string updater_list_path();         // "internet.ini" in the program folder

inline TextList updater_list;

// The library's start: the list read from its file; an empty line 0 takes the default updater address,
// in memory only.
void load_updater_list();

// Sets line `index` (from 0) when `replace` is on or the line is empty, padding the list with empty lines;
// with `save` on the whole list is then written to its file. A negative index does nothing.
void set_updater_line(int index, const std::string& text, bool replace, bool save);

// The mini window's creation: this program's default address into an empty line 2 (not saved), then its
// description element into line 3, always, and the list saved.
void register_with_updater();

// The line that holds this program's address: the first from line 2 on that contains "http://", or else
// line 1.
int program_address_line();

}  // namespace korvint
