#pragma once
// The player on the session bus as "org.mpris.MediaPlayer2.melodronik" (MPRIS 2), so that the keyboard's
// media keys and the desktop's media widgets show and control it. Only the primary copy plays, so only it
// publishes the player; without a session bus the program plays on as before.
#include <QObject>
#include <QString>

#include "app/mpris_view.h"
#include "engine/tick_driver.h"

namespace app {

class MprisPlayer;

class MprisService : public QObject {
    Q_OBJECT
public:
    // Takes the name on the session bus and announces the player's changes after every tick of the driver.
    // Without a bus, or with the name held by another program, one line on the standard error stream says
    // why the media keys do nothing.
    MprisService(engine::Engine& engine, engine::TickDriver& driver);
    ~MprisService() override;

    engine::Engine& engine() { return engine_; }
    const MprisView& view() const { return view_; }
    // The object path that names the open song in the metadata; a new song gets a new one.
    const QString& track_id() const { return track_id_; }

private:
    void publish();
    // Announces what changed since the last tick: the properties, and Seeked after a jump of the song.
    void follow_engine();
    // PropertiesChanged with the new values of the named player properties.
    void announce(const std::vector<const char*>& changed);

    engine::Engine& engine_;
    MprisPlayer* player_;  // an adaptor, owned by this object
    MprisView view_;
    QString track_id_;
    int track_count_ = 0;
    JumpWatch jumps_;
    bool published_ = false;
};

}  // namespace app
