/*
 * Reports progress to a dock over the session D-Bus by sending the launcher entry interface's
 * Update signal. CreateLauncherEntry opens a private session connection, or returns null when no
 * session bus is named. The LauncherEntry it returns owns that connection. Each change of the
 * progress in thousandths or of its visibility sends one signal carrying the desktop entry's URI
 * and the progress, visibility and urgency properties. A mutex serializes the two setters, which
 * are called from different threads.
 */
#include "ui/x11_taskbar.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace ui::x11 {
namespace {

constexpr const char* kPath = "/com/canonical/unity/launcherentry/launcher";
constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";

// Appends one a{sv} dictionary entry: the property name as a string, then the value wrapped in a
// variant of the given signature.
template <typename Value>
void AppendProperty(DBusMessageIter& properties, const char* name, int type, const char* signature,
                    const Value& value) {
  DBusMessageIter entry;
  DBusMessageIter variant;
  dbus_message_iter_open_container(&properties, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, &value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&properties, &entry);
}

class LauncherEntry : public engine::TaskbarSink {
 public:
  LauncherEntry(DBusConnection* connection, std::string uri)
      : connection_(connection), uri_(std::move(uri)) {}
  ~LauncherEntry() override {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  LauncherEntry(const LauncherEntry&) = delete;
  LauncherEntry& operator=(const LauncherEntry&) = delete;

  // The window thread sets the value, the run's thread the state.
  void SetProgressValue(std::int64_t completed, std::int64_t total) override {
    const std::lock_guard lock(mutex_);
    // Clamped to 0..1000: 512 completed of 2048 gives 250, and a total of zero or less gives 0.
    const int permille = total > 0
                             ? static_cast<int>(std::clamp(completed * 1000 / total,
                                                           std::int64_t{0}, std::int64_t{1000}))
                             : 0;
    // A signal for every post would flood the bus: the dock draws no finer than this anyway.
    if (permille == permille_) return;
    permille_ = permille;
    Send();
  }
  void SetProgressState(engine::TaskbarState state) override {
    const std::lock_guard lock(mutex_);
    visible_ = state == engine::TaskbarState::kNormal;
    Send();
  }

 private:
  void Send() {
    DBusMessage* message = dbus_message_new_signal(kPath, kInterface, "Update");
    if (!message) return;
    DBusMessageIter arguments;
    DBusMessageIter properties;
    dbus_message_iter_init_append(message, &arguments);
    const char* uri = uri_.c_str();
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &uri);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &properties);
    // Sent as a fraction, so 250 thousandths becomes 0.25.
    AppendProperty(properties, "progress", DBUS_TYPE_DOUBLE, "d", permille_ / 1000.0);
    AppendProperty(properties, "progress-visible", DBUS_TYPE_BOOLEAN, "b",
                   static_cast<dbus_bool_t>(visible_));
    AppendProperty(properties, "urgent", DBUS_TYPE_BOOLEAN, "b", dbus_bool_t{FALSE});
    dbus_message_iter_close_container(&arguments, &properties);
    dbus_connection_send(connection_, message, nullptr);
    dbus_connection_flush(connection_);
    dbus_message_unref(message);
  }

  DBusConnection* connection_;
  const std::string uri_;
  std::mutex mutex_;
  // Starts at -1, outside 0..1000, so the first SetProgressValue always sends.
  int permille_ = -1;
  bool visible_ = false;
};

}  // namespace

std::unique_ptr<engine::TaskbarSink> CreateLauncherEntry(const std::string& desktopId) {
  // Only a bus the session names: libdbus would otherwise launch a daemon of its own for us.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Thread support is set up before any connection exists, since the two setters send from
  // different threads.
  if (!address || !*address || !dbus_threads_init_default()) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  // A private connection, unlike the shared one dbus_bus_get returns, may be closed by the
  // destructor.
  DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  dbus_error_free(&error);
  if (!connection) return nullptr;
  // A bus that goes away ends the progress, not the launcher.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  return std::make_unique<LauncherEntry>(connection, "application://" + desktopId);
}

}  // namespace ui::x11
