/*
 * Exports the player over D-Bus through two adaptors that hang on one MprisService. Property reads
 * are answered from the view stored at the last tick, except for the volume and the position,
 * which are read live from the engine. Requests go the other way, through the functions of
 * mpris_view.h into the engine. After a tick the service takes a new view, compares it with the
 * stored one and sends signals for the differences, so clients need not poll. All this rests on
 * the bus name having been obtained; otherwise the service stays idle.
 */
#include "app/mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace app {
namespace {

const QString service_name = QStringLiteral("org.mpris.MediaPlayer2.melodronik");
const QString object_path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString player_interface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The track id while no song is open, so that the metadata has a valid object path even then.
const QString no_track = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// The engine's texts are Windows-1251, while D-Bus strings must be UTF-8.
QString utf8(const std::string& cp1251_text) { return QString::fromStdString(platform::to_utf8(cp1251_text)); }

void say(const std::string& line) { std::fprintf(stderr, "Мелодроник: %s\n", line.c_str()); }

}  // namespace

// The root interface: the program's name; it neither raises a window nor quits on request, since the main
// window may be locked with a PIN and the music is meant to play all day.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    // The service as parent both owns the adaptor and makes its interface part of the object that
    // publish() registers.
    explicit MprisRoot(MprisService* service) : QDBusAbstractAdaptor(service) {}
    bool no() const { return false; }
    QString Identity() const { return QStringLiteral("Мелодроник"); }
    QString DesktopEntry() const { return QStringLiteral("melodronik"); }
    QStringList none() const { return {}; }
public Q_SLOTS:
    void Raise() {}
    void Quit() {}
};

// The player interface: every request becomes a player command of the program (see mpris_view.h).
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ one)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ song_open)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ song_open)
    Q_PROPERTY(bool CanPause READ song_open)
    Q_PROPERTY(bool CanSeek READ song_open)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit MprisPlayer(MprisService* service) : QDBusAbstractAdaptor(service), service_(*service) {}

    QString PlaybackStatus() const {
        switch (service_.view().status) {
        case MprisStatus::playing: return QStringLiteral("Playing");
        case MprisStatus::paused: return QStringLiteral("Paused");
        default: return QStringLiteral("Stopped");
        }
    }
    double one() const { return 1.0; }
    // Taken from the setting and not from the stored view, so a change shows before the next tick.
    // Percent becomes a fraction: 75 reads as 0.75.
    double Volume() const { return service_.engine().sound.settings.volume / 100.0; }
    void SetVolume(double volume) { set_mpris_volume(service_.engine(), volume); }
    QVariantMap Metadata() const {
        const MprisView& view = service_.view();
        // The track id is given even without a song; the other entries need an open one.
        QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(service_.track_id()))}};
        if (!view.song_open) return metadata;
        // MPRIS counts in microseconds as a 64-bit integer: a song of 215000 ms is announced as
        // 215000000.
        metadata.insert("mpris:length", qlonglong(view.length_ms) * 1000);
        metadata.insert("xesam:title", utf8(view.title));
        // A list even for one name, because xesam:artist is defined as a list of strings.
        if (!view.artist.empty()) metadata.insert("xesam:artist", QStringList{utf8(view.artist)});
        if (!view.album.empty()) metadata.insert("xesam:album", utf8(view.album));
        // The song is known by its drive path; when that has no native counterpart, the URL is
        // left out and the rest of the metadata still goes.
        if (const auto native = korvint::native_path_of(view.song)) {
            const QUrl url = QUrl::fromLocalFile(QString::fromStdString(native->string()));
            metadata.insert("xesam:url", url.toString(QUrl::FullyEncoded));
        }
        return metadata;
    }
    // Read live, since the view holds no position: it moves all the time and would otherwise count
    // as a change at each tick.
    qlonglong Position() const { return qlonglong(service_.engine().player.Position()) * 1000; }
    bool song_open() const { return service_.view().song_open; }
    bool CanGoPrevious() const { return service_.view().can_go_previous; }
    bool CanControl() const { return true; }

public Q_SLOTS:
    void Play() { give_mpris_command(service_.engine(), MprisCommand::play); }
    void Pause() { give_mpris_command(service_.engine(), MprisCommand::pause); }
    void PlayPause() { give_mpris_command(service_.engine(), MprisCommand::play_pause); }
    void Stop() { give_mpris_command(service_.engine(), MprisCommand::stop); }
    void Next() { give_mpris_command(service_.engine(), MprisCommand::next); }
    void Previous() { give_mpris_command(service_.engine(), MprisCommand::previous); }
    void Seek(qlonglong Offset) { request_seek(service_.engine(), Offset); }
    // A position for a song that is no longer the open one is ignored, as the interface asks.
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
        if (TrackId.path() == service_.track_id()) request_position(service_.engine(), Position);
    }
    // The program plays its song lists only.
    void OpenUri(const QString&) {}

Q_SIGNALS:
    // Emitted by follow_engine() after a jump; between such signals clients reckon the position on
    // by themselves.
    void Seeked(qlonglong Position);

private:
    MprisService& service_;
};

// Both adaptors exist before publish() registers the object, so the first caller finds both
// interfaces. The first follow_engine() fills the view without waiting for a tick.
MprisService::MprisService(engine::Engine& engine, engine::TickDriver& driver)
    : engine_(engine), player_(new MprisPlayer(this)), track_id_(no_track) {
    new MprisRoot(this);
    publish();
    follow_engine();
    // The hook already set is moved out before its place is overwritten, and is called first, so
    // that what it changes is announced in the same tick. The new hook holds this object, which
    // therefore has to live as long as the driver ticks.
    std::function<void()> windows = std::move(driver.after_tick);
    driver.after_tick = [this, windows = std::move(windows)] {
        // Calling an empty std::function would throw.
        if (windows) windows();
        follow_engine();
    };
}

MprisService::~MprisService() {
    if (!published_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service_name);
    bus.unregisterObject(object_path);
}

void MprisService::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        say("нет сеансовой шины D-Bus, клавиши мультимедиа и виджеты рабочего стола не управляют программой");
        return;
    }
    // The object is registered before the name, so whoever sees the name appear finds an object
    // that answers.
    if (!bus.registerObject(object_path, this) || !bus.registerService(service_name)) {
        say("имя " + service_name.toStdString() + " на шине D-Bus занято другой программой, клавиши мультимедиа "
            "управляют ею");
        // Takes back the object when only the name was refused, so that nothing stays half
        // published.
        bus.unregisterObject(object_path);
        return;
    }
    // Set only once both registrations hold; the destructor and follow_engine() do nothing without
    // it.
    published_ = true;
}

void MprisService::follow_engine() {
    if (!published_) return;
    const MprisView now = mpris_view(engine_);
    // A new id is made when the path changes, not at each tick: the first song gets /track/1, the
    // next /track/2. The number only grows, so a song opened again later gets a fresh id and late
    // requests for its earlier one are ignored.
    if (now.song != view_.song) {
        track_id_ = now.song_open ? QStringLiteral("/ru/melodronik/track/%1").arg(++track_count_) : no_track;
    }
    // The order matters: the comparison needs the old view, while announce() reads the values
    // through the adaptor's getters, which look at view_ and track_id_. Announcing before the
    // assignment would send the old values.
    const std::vector<const char*> changed = changed_properties(view_, now);
    view_ = now;
    if (!changed.empty()) announce(changed);
    const std::int64_t position = engine_.player.Position();
    // Asked at each tick, jump or not, because the call also records the position that the next
    // look is measured against.
    if (jumps_.jumped(now.song, position, platform::now())) player_->Seeked(qlonglong(position) * 1000);
}

void MprisService::announce(const std::vector<const char*>& changed) {
    QVariantMap values;
    // The names are looked up as Qt properties, so those from changed_properties() must match the
    // Q_PROPERTY names of MprisPlayer exactly.
    for (const char* name : changed) values.insert(name, player_->property(name));
    QDBusMessage signal =
        QDBusMessage::createSignal(object_path, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The last list is for properties named without a value; it is empty because the new values
    // are sent along.
    signal << player_interface << values << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace app

#include "mpris.moc"
