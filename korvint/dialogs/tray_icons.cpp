/*
 * Keeps one system tray icon with its picture and tooltip. The setters change Qt's icon when the
 * value differs and call Restore in either case, so even an unchanged value brings a hidden icon
 * back. Qt's activation signal is turned into the handler's id and mouse code.
 */
#include "korvint/dialogs/tray_icons.h"

#include <QApplication>

#include "korvint/app_identity.h"
#include "korvint/dialogs/widget_text.h"

namespace korvint {
namespace {

constexpr size_t longest_tip = 63;

}  // namespace

std::string shortened_tip(const std::string& tip) {
    // 63 characters pass unchanged; 64 become the first 60 plus three dots, 63 again.
    return tip.size() > longest_tip ? tip.substr(0, longest_tip - 3) + "..." : tip;
}

TrayIcons::TrayIcons(Handler handler)
    : TrayIcons(std::move(handler), application_title(), 0, QApplication::windowIcon()) {}

TrayIcons::TrayIcons(Handler handler, const std::string& tip, int id, const QIcon& picture)
    : icon_(std::make_unique<QSystemTrayIcon>(picture)), id_(id) {
    icon_->setToolTip(to_widget_text(shortened_tip(tip)));
    // The lambda holds this, so the object must stay at its address; with icon_ as the context,
    // the connection ends with the icon.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this, handler = std::move(handler)](QSystemTrayIcon::ActivationReason reason) {
                         if (!handler) return;
                         if (reason == QSystemTrayIcon::Trigger) handler(id_, mouse_left_press);
                         if (reason == QSystemTrayIcon::Context) handler(id_, mouse_right_press);
                     });
    icon_->show();
}

TrayIcons::~TrayIcons() { icon_->hide(); }

void TrayIcons::SetIcon(const QIcon& picture) {
    // Copies of one QIcon share a cache key; an equal picture built separately has another key and
    // is set again.
    if (icon_->icon().cacheKey() != picture.cacheKey()) icon_->setIcon(picture);
    Restore();
}

void TrayIcons::SetTip(const std::string& tip) {
    const QString text = to_widget_text(shortened_tip(tip));
    if (icon_->toolTip() != text) icon_->setToolTip(text);
    Restore();
}

void TrayIcons::SetIconAndTip(const QIcon& picture, const std::string& tip) {
    SetIcon(picture);
    SetTip(tip);
}

void TrayIcons::Restore() {
    if (!icon_->isVisible()) icon_->show();
}

}  // namespace korvint
