/*
 * Drives the song-list window through its named controls and checks the list files, the labels,
 * the status bar and the recorded dialogs. The first fixture works on small song files with
 * scripted dialogs; the second puts the program's windows on a real player with its timers. Work
 * that goes on after a click, such as a list build or a copy, is awaited with wait_for, which
 * turns the event loop. A window that runs modally is driven by a zero timer queued before the
 * click that opens it, since that click returns only when the window closes.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>

#include "engine/tick_driver.h"
#include "korvint/dialogs/work_schedule_dialog.h"
#include "korvint/paths.h"
#include "korvint/registry.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "platform/locale_seam.h"
#include "platform/work_area.h"
#include "songlists/audio_types.h"
#include "songlists/song_copy.h"
#include "tests/support/audio_files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/real_engine.h"
#include "windows/program_windows.h"
#include "windows/song_list_window.h"

using testing_support::cp1251;
using testing_support::read_bytes;

namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

// Runs the event loop until the condition holds or the time is up; true when it holds.
bool wait_for(const std::function<bool()>& condition, int milliseconds) {
    // The loop does not sleep between passes, so a condition is tested many times and must have no
    // side effects.
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Tested once more after the loop, so a condition that came true during the last pass still
    // counts.
    return condition();
}

// Runs after every block a copy writes to a drive, while it lives.
struct BlockHook {
    // There is one hook for the whole program. What the hook captures by reference must be
    // declared before this object, so that the hook is taken away before those variables are
    // destroyed.
    explicit BlockHook(std::function<void()> hook) { songlists::set_block_written_hook(std::move(hook)); }
    ~BlockHook() { songlists::set_block_written_hook({}); }
};

template <typename Control>
Control* child(QWidget& window, const char* name) {
    // EXPECT is used because ASSERT can't stand in a function that returns a value; a wrong name
    // is reported here, with the name in the message.
    Control* control = window.findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

class SongListWindowTest : public testing_support::EngineTest {
protected:
    // The window is a member and exists before this body runs, but it is shown only at the end,
    // when the song files, the list, the queue and the player state are in place. The four records
    // cover the cases the tests need: an allowed song, a forbidden one, one marked both forbidden
    // and missing with rating 6, and a bare path without flags or values.
    SongListWindowTest() {
        platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 1000, 700}; });
        for (const char* song : {"Осенний Дождь.mp3", "rain.wav", "xabcx.mp3", "ac.mp3"}) {
            make_song_file(cp1251("?:\\Music\\") + cp1251(song));
        }
        set_current_list({cp1251("+++?:\\Music\\Осенний Дождь.mp3:>1023|215000"), "-++?:\\Music\\rain.wav:>5|1000",
                          "--6?:\\Music\\xabcx.mp3:>5|1000", "?:\\Music\\ac.mp3"});
        set_queue({cp1251("?:\\Music\\Осенний Дождь.mp3"), "?:\\Music\\rain.wav"});
        engine.started = true;
        set_player_state("Play");
        window.show();
    }
    // The provider is global, so it is taken back for the tests that follow.
    ~SongListWindowTest() override { platform::set_work_area_provider(nullptr); }

    // The defaults switch every filter off, so search("") finds all four songs, the forbidden and
    // the missing one included. The fields are filled first because the click on Button12 starts
    // the search.
    void search(const char* text, bool forbidden = false, bool missing = false, const char* rating = "0") {
        child<QLineEdit>(window, "Edit3")->setText(utf8(text));
        child<QCheckBox>(window, "CheckBox4")->setChecked(forbidden);
        child<QCheckBox>(window, "CheckBox5")->setChecked(missing);
        child<QLineEdit>(window, "Edit4")->setText(utf8(rating));
        child<QPushButton>(window, "Button12")->click();
    }
    QStringList found() {
        QStringList names;
        const QAbstractItemModel* model = list_view()->model();
        for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
        return names;
    }
    QListView* list_view() { return child<QListView>(window, "ListBox2"); }
    // Rows follow the order of the found names, not that of the file. With all four songs found,
    // row 0 is "Осенний Дождь.mp3", row 1 ac.mp3, row 2 rain.wav and row 3 xabcx.mp3, while in the
    // list file ac.mp3 is the fourth line.
    void select_found(int row) { list_view()->setCurrentIndex(list_view()->model()->index(row, 0)); }
    void double_click_found(int row) {
        select_found(row);
        // Setting the current index emits no double click, so the signal is emitted by hand, after
        // the selection as with a real mouse.
        Q_EMIT list_view()->doubleClicked(list_view()->model()->index(row, 0));
    }
    QString label(const char* name) { return child<QLabel>(window, name)->text(); }
    // Panel 0 holds the selected song's path or the outcome of a command, panel 1 the number of
    // songs found.
    QString status_text(int panel) { return window.findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>()[panel]->text(); }
    // A click on a list file of ListBox1, which shows that list.
    void click_list(const char* name) {
        QListWidget* lists = child<QListWidget>(window, "ListBox1");
        const QList<QListWidgetItem*> items = lists->findItems(utf8(name), Qt::MatchExactly);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(items.size(), 1) << name;
        lists->setCurrentItem(items[0]);
        // Selecting an item in code does not emit itemClicked, so the signal is sent separately.
        Q_EMIT lists->itemClicked(items[0]);
    }
    korvint::TextList list_file() const { return file_lines(engine.lists.current.path); }
    QString status_text() { return window.findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>()[0]->text(); }
    // A removable card F, chosen in the window's list.
    std::filesystem::path use_card() {
        const std::filesystem::path card = folder.make_native_folder("card");
        folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";Z=/;F=" + card.string() + ":removable");
        // BitBtn2 reads the drives again and fills ComboBox2, from which the copy takes its
        // target.
        child<QPushButton>(window, "BitBtn2")->click();
        return card;
    }

    windows::SongListWindow window{engine};
};

}  // namespace

TEST_F(SongListWindowTest, ShowingSelectsTheCurrentListAndFindsByNameAndFlags) {
    const QListWidget* lists = child<QListWidget>(window, "ListBox1");
    ASSERT_NE(lists->currentItem(), nullptr);
    EXPECT_EQ(lists->currentItem()->text(), utf8("Список песен.txt"));
    EXPECT_EQ(found().size(), 4) << "an empty search text finds every song";
    // "дождь" finds "Дождь", so case is ignored. In "a?c" the question mark stands for one
    // character: xabcx.mp3 fits through "abc", ac.mp3 has nothing between the letters and does
    // not. Rating "+" finds the songs without a digit, among them the bare path, and "61" finds
    // the song rated 6.
    const struct {
        const char* text;
        bool forbidden, missing;
        const char* rating;
        QStringList names;
    } cases[] = {
        {"дождь", false, false, "0", {utf8("Осенний Дождь.mp3")}},
        {"a?c", false, false, "0", {"xabcx.mp3"}},
        {"", true, true, "0", {"xabcx.mp3"}},
        {"", false, false, "+", {utf8("Осенний Дождь.mp3"), "ac.mp3", "rain.wav"}},
        {"", false, false, "61", {"xabcx.mp3"}},
    };
    for (const auto& c : cases) {
        search(c.text, c.forbidden, c.missing, c.rating);
        EXPECT_EQ(found(), c.names) << c.text << " " << c.rating;
        EXPECT_EQ(window.findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>()[1]->text(),
                  QString::number(c.names.size()));
    }
}

TEST_F(SongListWindowTest, DetailsOfTheSelectedSongAndItsPermissionChanged) {
    select_found(0);
    EXPECT_EQ(label("Label5"), utf8("Разрешен для воспроизведения"));
    // The record holds 1023 bytes and 215000 ms: 1023 / 1024 is 0.999 KB, and 215 seconds are 3
    // minutes 35. The decimal separator comes from the platform, so the test does not fix it.
    EXPECT_EQ(label("Label8"), utf8("Размер: 0") + QChar(platform::decimal_separator()) + utf8("999 КБ    Длительность: 00:03:35"));
    EXPECT_EQ(child<QPushButton>(window, "Button11")->text(), utf8("Запретить"));
    child<QPushButton>(window, "Button11")->click();
    EXPECT_EQ(list_file()[0], cp1251("-++?:\\Music\\Осенний Дождь.mp3:>1023|215000"));
    EXPECT_EQ(label("Label5"), utf8("Запрещен для воспроизведения"));
    EXPECT_EQ(child<QPushButton>(window, "Button11")->text(), utf8("Разрешить"));
    // Row 1 is ac.mp3, whose line has neither flags nor values. Forbidding it has to add all of
    // them: "-" in the first place, "+" in the other two, and 0|0 for the unknown size and
    // duration.
    select_found(1);
    child<QPushButton>(window, "Button11")->click();
    EXPECT_EQ(list_file()[3], "-++?:\\Music\\ac.mp3:>0|0") << "a short record is rewritten in full form";
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, cp1251("Вы действительно хотите установить запрет для воспроизведения файла:\rac.mp3?"));
}

TEST_F(SongListWindowTest, HidingAFoundSongKeepsTheListDeletingRemovesItsLine) {
    select_found(2);
    // N2 takes the song out of the found rows only, so the file keeps its four lines.
    window.findChild<QAction*>("N2")->trigger();
    EXPECT_EQ(found().size(), 3);
    EXPECT_EQ(list_file().size(), 4u);
    search("");
    EXPECT_EQ(found().size(), 4) << "a new search shows the hidden song again";
    select_found(2);
    // One scripted "Нет". The second click on Button9 finds the script empty and gets answer 1,
    // which deletes the line.
    dialogs.answers = {2};
    child<QPushButton>(window, "Button9")->click();
    EXPECT_EQ(list_file().size(), 4u) << "\"Нет\" keeps the song";
    select_found(2);
    child<QPushButton>(window, "Button9")->click();
    EXPECT_EQ(list_file().size(), 3u);
    EXPECT_FALSE(found().contains("rain.wav"));
}

TEST_F(SongListWindowTest, AFoundSongIsQueuedNextOrPlayedAtOnce) {
    child<QRadioButton>(window, "RadioButton2")->click();
    // The choice is kept in the registry, so it is checked there as well as by what a double click
    // does.
    EXPECT_EQ(korvint::program_registry_read("Unit5RadioButton"), "2");
    double_click_found(3);
    // The song goes in behind the head of the queue, so the first song keeps its place and
    // rain.wav moves back by one.
    EXPECT_EQ(file_lines(engine.lists.queue.path),
              (korvint::TextList{cp1251("?:\\Music\\Осенний Дождь.mp3"), "?:\\Music\\xabcx.mp3", "?:\\Music\\rain.wav"}));
    EXPECT_TRUE(window.isVisible());
    child<QRadioButton>(window, "RadioButton1")->click();
    EXPECT_EQ(korvint::program_registry_read("Unit5RadioButton"), "1");
    double_click_found(1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(korvint::get_line(file_lines(engine.lists.queue.path), 1), "?:\\Music\\ac.mp3");
    // Playing at once also sets the state to ">Next", where queueing alone left the window open
    // and the song waiting.
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), ">Next");
}

TEST_F(SongListWindowTest, OpeningTheCurrentListChangesNothingAnotherOneBecomesCurrent) {
    korvint::save_list({"+++?:\\Music\\rain.wav"}, folder.file("Мой Список песен.txt"));
    // Hiding and showing the window makes ListBox1 offer the list file just written.
    window.hide();
    window.show();
    QListWidget* lists = child<QListWidget>(window, "ListBox1");
    child<QPushButton>(window, "Button6")->click();
    // Choosing the list that is already current must not interrupt the song: the state stays
    // "Play" and the queue keeps its two lines.
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
    EXPECT_EQ(file_lines(engine.lists.queue.path).size(), 2u);
    window.show();
    const QList<QListWidgetItem*> other = lists->findItems(utf8("Мой Список песен.txt"), Qt::MatchExactly);
    ASSERT_EQ(other.size(), 1);
    lists->setCurrentItem(other[0]);
    child<QPushButton>(window, "Button6")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(engine.lists.current.path, folder.file("Мой Список песен.txt"));
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), ">Next");
}

// The dialog gives a name that Windows-1251 cannot hold with "?" for each such character, as a scan stores it.
TEST_F(SongListWindowTest, AddingASongOffersEveryAudioTypeAndTakesANameOutsideWindows1251) {
    testing_support::write_bytes(folder.native() / "drive_c" / "Music" / "日本.flac", "song");
    dialogs.chosen_files.push_back("C:\\Music\\??.flac");
    child<QPushButton>(window, "Button3")->click();
    EXPECT_EQ(dialogs.file_filters, std::vector<std::string>{songlists::audio_file_filter()});
    // 4 is the length of "song". A newly added record carries no flags and no duration.
    EXPECT_EQ(list_file().back(), "?:\\Music\\??.flac:>4") << "its size read from the file it stands for";
}

TEST_F(SongListWindowTest, ListNameFieldFallsBackToTheDefaultName) {
    QLineEdit* name = child<QLineEdit>(window, "Edit2");
    // Each name misses the accepted form in one way: it is empty, lacks the word "песен", begins
    // with a small letter or has another extension.
    for (const char* text : {"", "Список.txt", "список песен.txt", "Список песен.doc"}) {
        name->setText(utf8(text));
        EXPECT_EQ(name->text(), utf8("Список песен.txt")) << text;
        // "Список песен" has 12 characters, so the cursor stands just before ".txt", ready for
        // more of the name.
        EXPECT_EQ(name->cursorPosition(), 12);
    }
    name->setText(utf8("Мой Список песен.txt"));
    EXPECT_EQ(name->text(), utf8("Мой Список песен.txt"));
}

TEST_F(SongListWindowTest, AFolderScanBuildsAListThatTheWindowThenOffers) {
    child<QLineEdit>(window, "Edit1")->setText("C:\\Music");
    child<QLineEdit>(window, "Edit2")->setText(utf8("Новый Список песен.txt"));
    child<QPushButton>(window, "Button2")->click();
    const std::string built = folder.file("Новый Список песен.txt");
    // The folder is scanned inside the click and the rest of the build runs on timers. Both timers
    // idle means that the build has ended.
    ASSERT_TRUE(wait_for([&] { return !window.findChild<QTimer*>("Timer1")->isActive() &&
                                      !window.findChild<QTimer*>("Timer2")->isActive(); }, 5000));
    EXPECT_EQ(file_lines(built).size(), 4u);
    EXPECT_FALSE(child<QListWidget>(window, "ListBox1")->findItems(utf8("Новый Список песен.txt"), Qt::MatchExactly).isEmpty());
}

// A person reads and types native paths: the source folder and the selected song's path are shown native, and
// a native path typed as the source folder is scanned as the drive path that holds it.
TEST_F(SongListWindowTest, TheWindowShowsAndTakesNativePaths) {
    const QString music = QString::fromStdString((folder.native() / "drive_c" / "Music").string());
    EXPECT_EQ(child<QLineEdit>(window, "Edit1")->text(), music);
    select_found(0);
    EXPECT_EQ(status_text(0), music + utf8("/Осенний Дождь.mp3"));
    // Both questions are answered "Нет", so the song file and the list file stay; the scan below
    // counts on finding all four songs.
    dialogs.answers = {2, 2};
    child<QPushButton>(window, "Button10")->click();
    child<QPushButton>(window, "Button7")->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              cp1251("Вы действительно хотите удалить из компьютера файл:\r" + music.toStdString() + "/Осенний Дождь.mp3?"));
    EXPECT_EQ(dialogs.messages[1].text, cp1251("Вы действительно хотите удалить файл \"" + folder.native().string() +
                                               "/Список песен.txt\" со списком песен из компьютера?"));
    // The slash at the end is part of the test: the folder typed this way must give the same drive
    // path.
    child<QLineEdit>(window, "Edit1")->setText(music + "/");
    child<QLineEdit>(window, "Edit2")->setText(utf8("Новый Список песен.txt"));
    child<QPushButton>(window, "Button2")->click();
    ASSERT_TRUE(wait_for([&] { return !window.findChild<QTimer*>("Timer1")->isActive() &&
                                      !window.findChild<QTimer*>("Timer2")->isActive(); }, 5000));
    const korvint::TextList built = file_lines(folder.file("Новый Список песен.txt"));
    ASSERT_EQ(built.size(), 4u);
    // "?:\Music\" is 9 characters long.
    EXPECT_EQ(built[0].substr(0, 9), "?:\\Music\\") << "the drive path of the folder typed";
}

// A mistyped folder, a file, a folder without songs: a message, and no list is written.
TEST_F(SongListWindowTest, AScanOfAFolderWithoutSongsLeavesEveryListAsItIs) {
    // The raw bytes are compared, so even a rewrite that changes no song would be noticed if it
    // altered a line end or the encoding.
    const std::string list_bytes = read_bytes(folder.native() / "Список песен.txt");
    // This folder exists and has a subfolder with a text file, so it reaches the second message,
    // "no songs", and not "folder not found".
    folder.make_native_folder("drive_c/Empty/sub");
    testing_support::write_bytes(folder.native() / "drive_c" / "Empty" / "sub" / "notes.txt", "no songs");
    const std::string drive_c = (folder.native() / "drive_c").string();
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\Nowhere", "Папка не найдена:\r" + drive_c + "/Nowhere\rСписок песен не изменен."},
        {"C:\\Music\\rain.wav", "Папка не найдена:\r" + drive_c + "/Music/rain.wav\rСписок песен не изменен."},
        {"", "Папка не найдена:\r\rСписок песен не изменен."},
        {"C:\\Empty", "В папке нет песен:\r" + drive_c + "/Empty\rСписок песен не изменен."},
    };
    for (const auto& [typed, message] : cases) {
        // All cases share one window and one recorder, so the messages of the case before are
        // dropped first.
        dialogs.messages.clear();
        child<QLineEdit>(window, "Edit1")->setText(utf8(typed));
        child<QPushButton>(window, "Button2")->click();
        ASSERT_EQ(dialogs.messages.size(), 1u) << typed;
        EXPECT_EQ(dialogs.messages[0].text, cp1251(message));
        EXPECT_FALSE(window.findChild<QTimer*>("Timer1")->isActive()) << typed;
        EXPECT_EQ(read_bytes(folder.native() / "Список песен.txt"), list_bytes) << typed;
    }
}

// A folder below the list's own keeps fewer than half of its songs: the build asks, "Нет" by default.
TEST_F(SongListWindowTest, AScanThatWouldDropMostOfTheListAsksFirst) {
    make_song_file("?:\\Music\\sub\\one.mp3");
    const korvint::TextList before = list_file();
    child<QLineEdit>(window, "Edit1")->setText("C:\\Music\\sub");
    dialogs.answers = {2};
    child<QPushButton>(window, "Button2")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, cp1251("Список песен.txt"));
    // The scan finds one song, one.mp3, and none of the list's four are below sub. 0 of 4 is less
    // than half, so the question comes.
    EXPECT_EQ(dialogs.messages[0].text, cp1251("Песен в прежнем списке: 4, из них останется: 0. Песен в новом списке: 1. Заменить прежний список?"));
    EXPECT_EQ(dialogs.messages[0].default_button, 2);
    EXPECT_EQ(status_text(0), utf8("Список песен не изменен."));
    EXPECT_FALSE(window.findChild<QTimer*>("Timer1")->isActive());
    // After "Нет" the list in the file must be the old one, line for line; the same scan answered
    // "Да" then replaces it.
    EXPECT_EQ(list_file(), before);
    dialogs.answers = {1};
    child<QLineEdit>(window, "Edit1")->setText("C:\\Music\\sub");
    child<QPushButton>(window, "Button2")->click();
    ASSERT_TRUE(wait_for([&] { return !window.findChild<QTimer*>("Timer1")->isActive() &&
                                      !window.findChild<QTimer*>("Timer2")->isActive(); }, 5000));
    EXPECT_EQ(list_file().size(), 1u) << "\"Да\" replaces the list";
}

// Scanning the offered folder again keeps every song of the list with its flags.
TEST_F(SongListWindowTest, TheOfferedFolderHoldsEverySongOfTheList) {
    for (const char* song : {"?:\\Music\\Rock\\b.mp3", "?:\\Music\\Jazz\\c.mp3"}) make_song_file(song);
    // The two songs lie in Jazz and in Rock, so the nearest folder that holds both is Music. The
    // folder of the first song alone, Jazz, would lose the other one in a new scan.
    korvint::save_list({"+-5?:\\Music\\Jazz\\c.mp3:>5|100", "-++?:\\Music\\Rock\\b.mp3:>5|100"},
                       folder.file("Мой Список песен.txt"));
    const QString music = QString::fromStdString((folder.native() / "drive_c" / "Music").string());
    window.hide();
    window.show();
    EXPECT_EQ(child<QLineEdit>(window, "Edit1")->text(), music);
    click_list("Мой Список песен.txt");
    EXPECT_EQ(child<QLineEdit>(window, "Edit1")->text(), music) << "not the folder of the first song";
    child<QPushButton>(window, "Button2")->click();
    ASSERT_TRUE(wait_for([&] { return !window.findChild<QTimer*>("Timer1")->isActive() &&
                                      !window.findChild<QTimer*>("Timer2")->isActive(); }, 5000));
    const korvint::TextList rebuilt = file_lines(folder.file("Мой Список песен.txt"));
    // The four songs of the fixture and the two made here.
    EXPECT_EQ(rebuilt.size(), 6u);
    // The flags and the duration 100 are carried over from the old record, while the size is read
    // anew: 5 in the list becomes 4, the size of the file.
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), "+-5?:\\Music\\Jazz\\c.mp3:>4|100"), rebuilt.end());
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), "-++?:\\Music\\Rock\\b.mp3:>4|100"), rebuilt.end());
}

// The scan lets the window answer: a list clicked meanwhile (or a refresh that puts "Список песен.txt" into
// Edit2) does not become the target, which is the list named when "Поиск" was pressed.
TEST_F(SongListWindowTest, TheBuildWritesTheListNamedWhenItWasStarted) {
    const korvint::TextList current = list_file();
    // With no interval to wait for, even this short scan lets the event loop run, which the timer
    // below needs.
    window.scan_progress_interval = std::chrono::milliseconds(0);
    child<QLineEdit>(window, "Edit1")->setText("C:\\Music");
    child<QLineEdit>(window, "Edit2")->setText(utf8("Новый Список песен.txt"));
    bool changed_during_scan = false;
    // The timer is queued before the click and the test itself runs no event loop until wait_for,
    // so it can fire in time only if the scan turns the loop. The check right after the click
    // proves that it did.
    QTimer::singleShot(0, &window, [&] {
        click_list("Список песен.txt");
        changed_during_scan = true;
    });
    child<QPushButton>(window, "Button2")->click();
    EXPECT_TRUE(changed_during_scan);
    ASSERT_TRUE(wait_for([&] { return !window.findChild<QTimer*>("Timer1")->isActive() &&
                                      !window.findChild<QTimer*>("Timer2")->isActive(); }, 5000));
    EXPECT_EQ(file_lines(folder.file("Новый Список песен.txt")).size(), 4u);
    EXPECT_EQ(list_file(), current) << "the list chosen during the scan keeps its ratings and bans";
}

TEST_F(SongListWindowTest, ABuildOverAListThatCannotBeReadIsRefusedWithTheReason) {
    // A folder bearing the list's name can't be read as a file. The build must stop there, before
    // a timer starts, and not take the list for an empty one.
    std::filesystem::create_directory(folder.native() / "Новый Список песен.txt");
    child<QLineEdit>(window, "Edit1")->setText("C:\\Music");
    child<QLineEdit>(window, "Edit2")->setText(utf8("Новый Список песен.txt"));
    child<QPushButton>(window, "Button2")->click();
    EXPECT_EQ(status_text(0), utf8("Невозможно прочитать файл: Новый Список песен.txt"));
    EXPECT_FALSE(window.findChild<QTimer*>("Timer1")->isActive());
}

// A command's question lets the window run: a build that ends or a list chosen meanwhile replaces the
// working list and the found records. The command then acts on its own song, found again, and on nothing
// when another list is shown.
TEST_F(SongListWindowTest, ACommandActsOnItsOwnSongWhateverTheWindowDidDuringItsQuestion) {
    const korvint::TextList listed = list_file();
    // The file order is turned round, so ac.mp3 moves from the fourth line to the first. A command
    // that kept the old line number would change "Осенний Дождь.mp3" instead.
    const korvint::TextList reversed(listed.rbegin(), listed.rend());
    const std::string other_path = folder.file("Мой Список песен.txt");
    // This list holds ac.mp3 too, so a command that looked for the song by path in whatever list
    // is shown would change this file, which is checked after every case.
    const korvint::TextList other = {"+++?:\\Music\\ac.mp3:>0|0", "+++?:\\Music\\rain.wav:>5|1000"};
    using Meanwhile = std::function<void()>;
    const Meanwhile rebuilt_in_another_order = [&] {
        korvint::save_list(reversed, engine.lists.current.path);
        click_list("Список песен.txt");
    };
    const Meanwhile another_list_chosen = [&] { click_list("Мой Список песен.txt"); };
    const auto answered = [&](const char* button) {
        return [this, button](const Meanwhile& meanwhile) {
            // The recorder runs this after noting the question and before giving the answer, so
            // the window changes while the command waits. It is cleared afterwards so that later
            // dialogs do not repeat the change.
            dialogs.while_showing = meanwhile;
            child<QPushButton>(window, button)->click();
            dialogs.while_showing = nullptr;
        };
    };
    // The rating is asked in a real modal dialog that the recorder doesn't see. A zero timer fires
    // in that dialog's own event loop, changes the list first and only then presses the rating
    // button.
    const auto rated_4 = [this](const Meanwhile& meanwhile) {
        QTimer::singleShot(0, &window, [this, meanwhile] {
            auto* rating = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(rating, nullptr);
            meanwhile();
            child<QPushButton>(*rating, "Button4")->click();
        });
        window.findChild<QAction*>("N1")->trigger();
    };
    const korvint::TextList forbidden = {"-++?:\\Music\\ac.mp3:>0|0", reversed[1], reversed[2], reversed[3]};
    const korvint::TextList deleted = {reversed[1], reversed[2], reversed[3]};
    const korvint::TextList rated = {"++4?:\\Music\\ac.mp3:>0|0", reversed[1], reversed[2], reversed[3]};
    const struct {
        const char* what;
        std::function<void(const Meanwhile&)> command;
        const Meanwhile& meanwhile;
        korvint::TextList list_after;
    } cases[] = {
        {"Button11, list rebuilt", answered("Button11"), rebuilt_in_another_order, forbidden},
        {"Button9, list rebuilt", answered("Button9"), rebuilt_in_another_order, deleted},
        {"N1, list rebuilt", rated_4, rebuilt_in_another_order, rated},
        {"Button11, another list", answered("Button11"), another_list_chosen, listed},
        {"Button9, another list", answered("Button9"), another_list_chosen, listed},
        {"N1, another list", rated_4, another_list_chosen, listed},
    };
    for (const auto& c : cases) {
        // Both files are written anew and the window is shown again, so no case sees what the one
        // before it changed.
        korvint::save_list(listed, engine.lists.current.path);
        korvint::save_list(other, other_path);
        window.hide();
        window.show();
        // value(1) gives an empty string when there is no second row, so the check fails with a
        // message and does not read past the end.
        ASSERT_EQ(found().value(1), "ac.mp3") << c.what;
        select_found(1);
        c.command(c.meanwhile);
        EXPECT_EQ(list_file(), c.list_after) << c.what;
        EXPECT_EQ(file_lines(other_path), other) << c.what;
        // Checks that the rows on screen and the records behind them still belong together:
        // selecting a row must show the path that ends with its own name.
        for (int row = 0; row < found().size(); ++row) {
            select_found(row);
            EXPECT_TRUE(status_text(0).endsWith(found()[row])) << c.what << ": row " << row << " shows " << status_text(0).toStdString();
        }
    }
}

TEST_F(SongListWindowTest, WithoutADriveOrSongsOnTheDiscNothingChanges) {
    // No CD drive and no card are set yet, so each button only asks for a disc or a card.
    child<QPushButton>(window, "Button8")->click();
    child<QPushButton>(window, "BitBtn3")->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, cp1251("Вставьте CD/DVD-диск для прослушивания и обновите!"));
    EXPECT_EQ(dialogs.messages[1].text, cp1251("Вставьте диск (флэш-карту) для копирования и обновите!"));
    const std::filesystem::path disc = folder.make_native_folder("disc");
    // The disc has a file but no song, which is a different case from no disc: the outcome goes to
    // the status bar, CD listening does not begin and the window stays open.
    testing_support::write_bytes(disc / "readme.txt", "no songs");
    folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";Z=/;E=" + disc.string() + ":cdrom");
    child<QPushButton>(window, "BitBtn1")->click();
    EXPECT_EQ(child<QComboBox>(window, "ComboBox1")->currentText(), QString::fromStdString("E: " + disc.string()));
    child<QPushButton>(window, "Button8")->click();
    EXPECT_EQ(window.findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>()[0]->text(), utf8("На диске нет песен!"));
    EXPECT_FALSE(engine.state.cd_mode);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(SongListWindowTest, CopyingTheFoundSongsReportsTheOnesThatFailedInANotepad) {
    const std::filesystem::path card = folder.make_native_folder("card");
    folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";Z=/;F=" + card.string() + ":removable:CARD");
    // The song stays in the list while its file is gone, so exactly one of the four copies fails
    // and the others must still reach the card.
    std::filesystem::remove(folder.native() / "drive_c" / "Music" / "rain.wav");
    child<QPushButton>(window, "BitBtn2")->click();
    EXPECT_EQ(child<QComboBox>(window, "ComboBox2")->currentText(), QString::fromStdString("F: " + card.string() + " [CARD]"));
    // CheckBox3 makes the copy take all the found songs; the test of the chosen card leaves it off
    // and copies the selected one.
    child<QCheckBox>(window, "CheckBox3")->setChecked(true);
    // The windows that exist now are remembered, so that a notepad that was open before can't be
    // taken for the report.
    const QWidgetList before = QApplication::topLevelWidgets();
    child<QPushButton>(window, "BitBtn3")->click();
    EXPECT_TRUE(wait_for([&] { return status_text() == utf8("Не удалось скопировать 1 песен!"); }, 5000));
    EXPECT_TRUE(std::filesystem::exists(card / "xabcx.mp3"));
    // On the card the song bears its native UTF-8 name, converted from the Windows-1251 name in
    // the list.
    EXPECT_TRUE(std::filesystem::exists(card / platform::to_utf8(cp1251("Осенний Дождь.mp3"))));
    QWidget* report = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && widget->objectName() == "Notepad") report = widget;
    }
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->parentWidget(), &window) << "the report belongs to the modal song-list window, so it opens in front of "
                                                  "it and takes input";
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->windowTitle(), utf8("Нескопированные файлы"));
    EXPECT_EQ(report->findChild<QPlainTextEdit*>("Memo")->toPlainText().trimmed(), "?:\\Music\\rain.wav");
    // Deleting the report also takes it out of its parent's children, so the window will not
    // delete it a second time.
    delete report;
}

// The card chosen in the list is the one copied to, whatever letters the drives have when "OK" is pressed; a
// card pulled out meanwhile gets nothing, and neither does the card that took its letter.
TEST_F(SongListWindowTest, TheCopyGoesToTheChosenCardOrNowhere) {
    const std::filesystem::path chosen = folder.make_native_folder("chosen");
    const std::filesystem::path other = folder.make_native_folder("other");
    const std::string fixed = "C=" + (folder.native() / "drive_c").string() + ";Z=/;";
    struct Case {
        std::string drives_at_ok;
        bool copied;
    };
    // In the first case the chosen card has moved to G and another card holds its letter F: the
    // song must follow the card. In the second the chosen card is gone and F is the other card, so
    // nothing may be copied.
    const std::vector<Case> cases{{"F=" + other.string() + ":removable;G=" + chosen.string() + ":removable", true},
                                  {"F=" + other.string() + ":removable", false}};
    for (const Case& c : cases) {
        folder.set_drives(fixed + "F=" + chosen.string() + ":removable");
        child<QPushButton>(window, "BitBtn2")->click();
        search("xabcx");
        // Selecting the song also writes its path into panel 0. That replaces the success text of
        // the pass before, which would otherwise end the wait below at once.
        select_found(0);
        // The drives change without a new click on BitBtn2, so ComboBox2 still shows the card as
        // it was chosen under F.
        folder.set_drives(fixed + c.drives_at_ok);
        dialogs.messages.clear();
        child<QPushButton>(window, "BitBtn3")->click();
        const QString copied = utf8("Операция копирования выполнена удачно!");
        ASSERT_TRUE(wait_for([&] { return status_text() == copied || !dialogs.messages.empty(); }, 5000));
        EXPECT_EQ(std::filesystem::exists(chosen / "xabcx.mp3"), c.copied) << c.drives_at_ok;
        EXPECT_FALSE(std::filesystem::exists(other / "xabcx.mp3")) << c.drives_at_ok;
        ASSERT_EQ(dialogs.messages.size(), c.copied ? 0u : 1u) << c.drives_at_ok;
        if (!c.copied) {
            EXPECT_EQ(dialogs.messages[0].text, cp1251("Вставьте диск (флэш-карту) для копирования и обновите!"));
        }
        // Removes the copy of the first case so that the next check starts from an empty card.
        // Where nothing was copied, remove just returns false.
        std::filesystem::remove(chosen / "xabcx.mp3");
    }
}

// Every block written to the card waits until the window's event loop has turned (a timer of the window
// thread fired): a copy that held the window thread would wait in vain.
TEST_F(SongListWindowTest, TheWindowGoesOnAnsweringWhileSongsAreCopied) {
    const std::filesystem::path card = use_card();
    for (const char* song : {"rain.wav", "xabcx.mp3", "ac.mp3"}) {
        testing_support::write_bytes(folder.native() / "drive_c" / "Music" / song, std::string(3 * 61440, 's'));
    }
    QSemaphore turned;
    std::atomic<int> waited_in_vain{0};
    const BlockHook hook([&] {
        // After the first wait in vain the later blocks no longer wait, so a failure costs five
        // seconds and not five for every block.
        if (waited_in_vain == 0 && !turned.tryAcquire(1, 5000)) ++waited_in_vain;
    });
    QTimer loop_turns;
    QObject::connect(&loop_turns, &QTimer::timeout, [&] {
        // At most one permit is held ready, so turns of the loop can't be saved up: each further
        // block needs a new one.
        if (turned.available() == 0) turned.release();
    });
    loop_turns.start(1);
    child<QCheckBox>(window, "CheckBox3")->setChecked(true);
    child<QPushButton>(window, "BitBtn3")->click();
    // The limit is longer than the five seconds a block may wait, so a held loop shows up in
    // waited_in_vain and not just as a timeout here.
    EXPECT_TRUE(wait_for([&] { return status_text() == utf8("Операция копирования выполнена удачно!"); }, 20000));
    EXPECT_EQ(waited_in_vain, 0);
    EXPECT_EQ(testing_support::read_bytes(card / "xabcx.mp3"), std::string(3 * 61440, 's'));
}

// Closing the window ends a copy at its next block: the song being written is not left half on the card,
// the songs after it are not copied, and no report opens.
TEST_F(SongListWindowTest, ClosingTheWindowEndsACopyWithoutAReport) {
    const std::filesystem::path card = use_card();
    QSemaphore writing, closed;
    const BlockHook hook([&] {
        // Nothing acquires `writing`, so its permit stays and only the first block stops here. It
        // waits until the window has been closed, which fixes the moment of closing in the middle
        // of a song.
        if (writing.available() == 0) {
            writing.release();
            closed.tryAcquire(1, 5000);
        }
    });
    child<QCheckBox>(window, "CheckBox3")->setChecked(true);
    const QWidgetList before = QApplication::topLevelWidgets();
    child<QPushButton>(window, "BitBtn3")->click();
    ASSERT_TRUE(wait_for([&] { return writing.available() > 0; }, 5000));
    window.reject();
    // Released only after reject, so the copy goes on with the window already closed.
    closed.release();
    // The copy runs in the global thread pool. Once it is done, the pending events are handled as
    // well, since its end could reach the window through one of them and open a report.
    QThreadPool::globalInstance()->waitForDone(5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(std::filesystem::is_empty(card));
    for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_TRUE(before.contains(widget)) << widget->objectName().toStdString();
}

TEST_F(SongListWindowTest, SynchronizationTakesRatingsFromAnotherListAndTheWindowShowsThem) {
    // The path is in capitals, and the song must be matched all the same. The second flag and the
    // 777 differ from the target's record, so taking over more than the rating would show.
    korvint::save_list({"+-4?:\\MUSIC\\RAIN.WAV:>5|777"}, folder.file("Старый список.txt"));
    // Queued before the click on Button4, because the dialog it opens is modal; the timer fires in
    // the dialog's loop, fills it in and closes it, and only then does the click return.
    QTimer::singleShot(0, &window, [this] {
        auto* sync = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(sync->windowTitle(), utf8("Синхронизация списка песен"));
        child<QLineEdit>(*sync, "Edit1")->setText(QString::fromStdString(platform::to_utf8(folder.file("Старый список.txt"))));
        child<QGroupBox>(*sync, "RadioGroup3")->findChildren<QRadioButton*>()[3]->click();  // "Оценка песни"
        child<QPushButton>(*sync, "Button2")->click();
        sync->close();
    });
    child<QPushButton>(window, "Button4")->click();
    EXPECT_EQ(list_file()[1], "-+4?:\\Music\\rain.wav:>5|1000") << "the rating only, the target's own path";
    // Row 2 is rain.wav, the song whose rating has just changed from "+" to 4.
    select_found(2);
    EXPECT_EQ(label("Label7"), utf8("Оценка: 4")) << "the window shows the list as synchronized";
}

// The program's windows on the real player and the program's timers, two long songs a.wav and b.wav in the
// current list.
class SongListWindowOnRealPlayer : public testing::Test {
protected:
    SongListWindowOnRealPlayer() { platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 1000, 700}; }); }
    ~SongListWindowOnRealPlayer() override { platform::set_work_area_provider(nullptr); }

    // The playback starts, as at the end of the start delay, and a.wav plays.
    bool start_playing() {
        // The engine plays through its own timers from here on, so the song is awaited and not
        // assumed to have been opened when this call returns.
        program.playback_started();
        return wait_for([&] { return rig.gst_player.FileName() == "C:\\Music\\a.wav"; }, 5000);
    }

    // The order of the members matters. The recorder comes first, so it is installed before the
    // engine and the windows are made and is removed after they are gone; the rig must exist
    // before the reference to its engine, and the windows are built on that engine.
    testing_support::RecordingDialogs dialogs;
    // Twenty seconds are longer than the waits of a test need, so a song does not end by itself
    // and move the queue on.
    testing_support::RealEngine rig{{"a.wav", "b.wav"}, 20.0};
    engine::Engine& engine = *rig.engine;
    korvint::WorkScheduleDialog schedule;
    windows::MiniWindow mini{engine};
    windows::ProgramWindows program{engine, schedule, mini, [] {}};
    windows::SongListWindow& window = program.song_lists;
};

// The whole way a user takes, on the real player and the program's timers: "Список песен..." in the main
// window, a folder scan into the current list, a search, and a double click that plays the found song.
TEST_F(SongListWindowOnRealPlayer, AScannedSongFoundAndDoubleClickedPlaysAtOnce) {
    testing_support::make_audio_file(rig.folder.native() / "drive_c" / "Music" / "new" / "chosen.wav", 3.0);
    ASSERT_TRUE(start_playing());
    bool scripted = false;
    // The click on Button5 returns only after the song-list window has closed, so the user's steps
    // are queued first and run inside that window's loop. The waits in them turn the loop further.
    QTimer::singleShot(0, &window, [&] {
        child<QLineEdit>(window, "Edit1")->setText("C:\\Music");
        child<QPushButton>(window, "Button2")->click();
        ASSERT_TRUE(wait_for([&] { return !window.findChild<QTimer*>("Timer2")->isActive() &&
                                          !window.findChild<QTimer*>("Timer1")->isActive(); }, 5000));
        child<QLineEdit>(window, "Edit3")->setText("chosen");
        child<QPushButton>(window, "Button12")->click();
        auto* view = child<QListView>(window, "ListBox2");
        ASSERT_EQ(view->model()->rowCount(), 1);
        view->setCurrentIndex(view->model()->index(0, 0));
        Q_EMIT view->doubleClicked(view->model()->index(0, 0));
        // An ASSERT that fails in the lambda leaves only the lambda. This flag, set last, tells
        // the test that every step was reached.
        scripted = true;
    });
    child<QPushButton>(program.main_window, "Button5")->click();
    EXPECT_TRUE(scripted);
    EXPECT_FALSE(window.isVisible());
    korvint::TextList built;
    korvint::load_list(built, engine.lists.current.path);
    const auto size = std::filesystem::file_size(rig.folder.native() / "drive_c" / "Music" / "new" / "chosen.wav");
    // a.wav, b.wav and the new song, which the scan found one folder deeper.
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[2], "?:\\Music\\new\\chosen.wav:>" + std::to_string(size))
        << "the scan kept a and b with their values and added the new song";
    // The file name alone would only show that the song was opened; the position shows that it is
    // really playing.
    EXPECT_TRUE(wait_for([&] { return rig.gst_player.FileName() == "C:\\Music\\new\\chosen.wav" && rig.gst_player.Position() > 200; },
                         8000));
}

// CD listening on a simulated CD drive: the disc's songs play through the real engine, and the end of
// CD listening brings back the normal list and the song it interrupted.
TEST_F(SongListWindowOnRealPlayer, CdListeningPlaysTheDiscAndItsEndTheInterruptedSong) {
    const std::filesystem::path disc = rig.folder.make_native_folder("disc");
    testing_support::make_audio_file(disc / "Track01.wav", 20.0);
    rig.folder.set_drives("C=" + (rig.folder.native() / "drive_c").string() + ";Z=/;E=" + disc.string() + ":cdrom:AUDIO");
    ASSERT_TRUE(start_playing());
    // The path is copied before CD listening starts, so the normal queue's file can be read
    // whatever list the engine then uses.
    const std::string normal_queue = engine.lists.queue.path;
    // Button8 both starts and ends CD listening, and its caption tells which of the two the next
    // click does. The caption is checked inside the modal window, before the click.
    const auto press_cd_button = [&](const QString& caption) {
        QTimer::singleShot(0, &window, [this, caption, disc] {
            EXPECT_EQ(child<QComboBox>(window, "ComboBox1")->currentText(), QString::fromStdString("E: " + disc.string() + " [AUDIO]"));
            EXPECT_EQ(child<QPushButton>(window, "Button8")->text(), caption);
            child<QPushButton>(window, "Button8")->click();
        });
        child<QPushButton>(program.main_window, "Button5")->click();
    };

    press_cd_button(utf8("Прослушать CD-диск"));
    EXPECT_TRUE(engine.state.cd_mode);
    // The queue was a.wav, b.wav and now begins with a.wav twice, so the interrupted song is still
    // next after the end of CD listening.
    EXPECT_EQ(korvint::read_file_line(normal_queue, 0), "?:\\Music\\a.wav");
    EXPECT_EQ(korvint::read_file_line(normal_queue, 1), "?:\\Music\\a.wav") << "the interrupted song twice at the head";
    EXPECT_TRUE(wait_for([&] { return rig.gst_player.FileName() == "E:\\Track01.wav"; }, 5000));

    press_cd_button(utf8("Стоп CD-диск"));
    EXPECT_FALSE(engine.state.cd_mode);
    // The list made for the disc is deleted with the end of CD listening and is not left among the
    // song lists.
    EXPECT_FALSE(korvint::file_present(rig.folder.file("Список песен (CD-диск).txt")));
    EXPECT_TRUE(wait_for([&] { return rig.gst_player.FileName() == "C:\\Music\\a.wav" && rig.gst_player.Position() > 100; }, 5000))
        << "the song that CD listening interrupted plays again";
    // Neither the start nor the end of CD listening may ask or report anything.
    EXPECT_TRUE(dialogs.messages.empty());
}
