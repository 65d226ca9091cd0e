#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "app/delay_window.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "platform/work_area.h"
#include "tests/support/engine_fixture.h"
#include "windows/mini_window.h"
#include "windows/slider_window.h"

using testing_support::cp1251;

namespace {

class Windows : public testing_support::EngineTest {
protected:
    Windows() { platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 1000, 700}; }); }
    ~Windows() override { platform::set_work_area_provider(nullptr); }
};

}  // namespace

TEST_F(Windows, DelayWindowStartsPlaybackWhenTheDelayRunsOutUnlessHeld) {
    engine.lists.settings.lines = {cp1251("Задержка=90"), "CheckBox1.Checked=1"};
    set_player_state("");
    bool started = false;
    app::TForm4 delay(engine, [&] { started = true; });
    delay.FormShow();
    delay.Timer1Timer();
    EXPECT_EQ(delay.findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Задержка воспроизведения.\nОсталось секунд: 90"));
    delay.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    clock.advance_seconds(91);
    delay.Timer1Timer();
    EXPECT_FALSE(started) << "held";
    EXPECT_EQ(delay.findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Задержка воспроизведения.\nОсталось секунд: 0"));
    delay.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    delay.Timer1Timer();
    EXPECT_TRUE(started);
    EXPECT_TRUE(engine.timers.playback);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
}

TEST_F(Windows, MovedMiniWindowIsFixedByAClickOnItsPicture) {
    windows::TForm1 mini(engine);
    bool main_window_shown = false;
    mini.show_main_window = [&] { main_window_shown = true; };
    mini.start_moving();
    EXPECT_TRUE(engine.mini.moving);
    EXPECT_EQ(mini.findChild<QLabel*>("Image1")->toolTip(), QString::fromUtf8("Нажмите сюда, чтобы закрепить окно"));
    mini.move(321, 123);
    mini.Image1Click();
    EXPECT_FALSE(engine.mini.moving);
    EXPECT_FALSE(main_window_shown) << "the click only fixed the window";
    const korvint::TextList backup = file_lines(engine.lists.settings.path + "~");
    EXPECT_EQ(korvint::read_entry(backup, "Form1.Left=", ""), "321");
    EXPECT_EQ(korvint::read_entry(backup, "Form1.Top=", ""), "123");
    EXPECT_EQ(mini.pos(), QPoint(321, 123));
    mini.Image1Click();
    EXPECT_TRUE(main_window_shown);
}

TEST_F(Windows, SliderWritesTheSeekRequestAndClosesFromItsCloseArea) {
    korvint::save_list({"", "Play", "180000", "30000", "0"}, engine.scratch_path());
    windows::SliderWindow slider(engine);
    slider.show();
    EXPECT_EQ(slider.width(), 1000);
    const QPoint middle_of_bar(500, 8);
    QTest::mousePress(&slider, Qt::LeftButton, {}, middle_of_bar);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, middle_of_bar);
    EXPECT_EQ(korvint::read_file_line(engine.scratch_path(), 3), "Position=90000") << "the middle is half the song";
    const QPoint close_area(slider.width() - 50, slider.height() - 10);
    QTest::mousePress(&slider, Qt::LeftButton, {}, middle_of_bar);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, close_area);
    EXPECT_TRUE(slider.isVisible()) << "the press did not start in the close area";
    QTest::mousePress(&slider, Qt::LeftButton, {}, close_area);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, close_area);
    EXPECT_FALSE(slider.isVisible());
}
