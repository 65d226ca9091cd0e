#pragma once
// TrayIcons: one icon of the program in the notification area, with its picture and tooltip. Mouse
// presses on it reach the owner as the icon's id and the mouse codes 513 (left) and 516 (right).
#include <QIcon>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <string>

namespace korvint {

constexpr int mouse_left_press = 513;
constexpr int mouse_right_press = 516;

class TrayIcons {
public:
    using Handler = std::function<void(int id, int mouse_code)>;

    // The program icon: id 0, the application's icon and title.
    explicit TrayIcons(Handler handler);
    TrayIcons(Handler handler, const std::string& tip, int id, const QIcon& picture);
    ~TrayIcons();
    TrayIcons(const TrayIcons&) = delete;
    TrayIcons& operator=(const TrayIcons&) = delete;

    void SetIcon(const QIcon& picture);
    // Texts longer than 63 characters are shortened to 60 and "...".
    void SetTip(const std::string& tip);
    void SetIconAndTip(const QIcon& picture, const std::string& tip);
    // Shows the icon again where the notification area lost it.
    void Restore();

    int id() const { return id_; }
    QSystemTrayIcon& icon() { return *icon_; }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    int id_;
};

// The tooltip as the notification area shows it: at most 63 characters.
std::string shortened_tip(const std::string& tip);

}  // namespace korvint
