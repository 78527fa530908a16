/*
 * Keeps scheduled notifications and the permission in one JSON file and sorts them by fire time at
 * the next start. Construction loads the file and splits its entries into those still ahead and
 * those already due; the due ones wait in memory until the game takes them. Later changes to the
 * schedule or permission rewrite the whole file from memory, so the file mirrors those two and
 * nothing else. File trouble is logged and never reaches the caller.
 */
#include "platform/DesktopLocalNotificationsService.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/json/JsonText.h"

namespace Platform {
namespace {

using Json = Engine::Json::Value;

// A missing key or a value of another type gives an empty string, so a damaged text field does not
// cost the whole notification.
std::string Text(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The keys must match those FromJson looks up; the fire time goes out as an integer tick count,
// which keeps it exact.
Json ToJson(const LocalNotification& notification) {
    Json entry = Json::object();
    entry["channelId"] = notification.channelId;
    entry["title"] = notification.title;
    entry["text"] = notification.text;
    entry["fireTimeUtcTicks"] = notification.fireTimeUtc.Ticks();
    entry["smallIcon"] = notification.smallIcon;
    entry["largeIcon"] = notification.largeIcon;
    entry["bigTextStyle"] = notification.bigTextStyle;
    return entry;
}

// Only the fire time is mandatory. It is checked before anything is assigned, so a false return
// leaves the notification untouched.
bool FromJson(const Json& entry, LocalNotification& notification) {
    if (!entry.is_object()) {
        return false;
    }
    const auto ticks = entry.find("fireTimeUtcTicks");
    if (ticks == entry.end() || !ticks->is_number_integer()) {
        return false;
    }
    const std::int64_t value = ticks->get<std::int64_t>();
    // Checked before the DateTime is built, so a damaged file cannot produce a moment outside the
    // calendar's range.
    if (value < 0 || value > Engine::DateTime::MAX_TICKS) {
        return false;
    }
    notification.fireTimeUtc = Engine::DateTime(value, Engine::DateTimeKind::Utc);
    notification.channelId = Text(entry, "channelId");
    notification.title = Text(entry, "title");
    notification.text = Text(entry, "text");
    notification.smallIcon = Text(entry, "smallIcon");
    notification.largeIcon = Text(entry, "largeIcon");
    const auto bigText = entry.find("bigTextStyle");
    notification.bigTextStyle = bigText != entry.end() && bigText->is_boolean() && bigText->get<bool>();
    return true;
}

} // namespace

DesktopLocalNotificationsService::DesktopLocalNotificationsService(std::filesystem::path file,
                                                                   Engine::DateTime utcNow)
    : file(std::move(file)) {
    Load(utcNow);
}

// The permission is read before the schedule, so a file whose list is missing or malformed still
// restores the player's answer.
void DesktopLocalNotificationsService::Load(Engine::DateTime utcNow) {
    auto text = Engine::AtomicFile::Read(file);
    if (!text) {
        Engine::Log::Warning("[DesktopLocalNotificationsService] Cannot read the notifications: " +
                             text.Error().message);
        return;
    }
    // The read succeeded but there is no content, as on a first run; this is normal and is not
    // logged.
    if (!text->has_value()) {
        return;
    }
    auto json = Engine::Json::Parse(**text);
    if (!json || !json->is_object()) {
        Engine::Log::Warning("[DesktopLocalNotificationsService] The notifications file is unreadable; nothing is "
                             "scheduled");
        return;
    }
    const auto granted = json->find("permission");
    if (granted != json->end() && granted->is_number_integer()) {
        const auto value = granted->get<std::int64_t>();
        // The number is matched before the cast, so any other value leaves the permission at
        // NotDetermined.
        if (value == static_cast<int>(NotificationPermission::Allowed) ||
            value == static_cast<int>(NotificationPermission::Denied)) {
            permission = static_cast<NotificationPermission>(value);
        }
    }
    const auto entries = json->find("scheduled");
    if (entries == json->end() || !entries->is_array()) {
        return;
    }
    // One bad entry is skipped without losing the others. An entry due exactly at utcNow counts as
    // already shown.
    for (const Json& entry : *entries) {
        LocalNotification notification;
        if (!FromJson(entry, notification)) {
            Engine::Log::Warning("[DesktopLocalNotificationsService] A scheduled notification is unreadable and "
                                 "was dropped");
            continue;
        }
        (notification.fireTimeUtc <= utcNow ? shownWhileClosed : scheduled).push_back(std::move(notification));
    }
    // Puts the oldest first; entries with equal times keep their order from the file.
    std::stable_sort(shownWhileClosed.begin(), shownWhileClosed.end(),
                     [](const LocalNotification& a, const LocalNotification& b) {
                         return a.fireTimeUtc < b.fireTimeUtc;
                     });
    for (const LocalNotification& notification : shownWhileClosed) {
        Engine::Log::Info("[DesktopLocalNotificationsService] Fell due while the game was closed: " +
                          notification.title + " - " + notification.text);
    }
    if (!shownWhileClosed.empty()) {
        Store(); // Each is shown once, even when this run ends before the game cancels the rest.
    }
}

// Channels and the shown-while-closed list are not written. That omission is what removes due
// notifications from the file when Load calls this. A failed write is only logged, and the state
// in memory stands.
void DesktopLocalNotificationsService::Store() const {
    Json json = Json::object();
    json["permission"] = static_cast<int>(permission);
    Json entries = Json::array();
    for (const LocalNotification& notification : scheduled) {
        entries.push_back(ToJson(notification));
    }
    json["scheduled"] = std::move(entries);
    auto written = Engine::AtomicFile::Write(file, Engine::Json::Dump(json));
    if (!written) {
        Engine::Log::Warning("[DesktopLocalNotificationsService] Cannot write the notifications: " +
                             written.Error().message);
    }
}

// The answer is stored before the callback runs, so a callback that asks for Permission() already
// sees Allowed. The callback runs inside this call, and an empty one is allowed.
void DesktopLocalNotificationsService::RequestPermission(std::function<void(NotificationPermission)> answered) {
    permission = NotificationPermission::Allowed;
    Store();
    if (answered) {
        answered(permission);
    }
}

// Registering a known id replaces that channel in place, so ids stay unique. Channels live in
// memory only and have to be registered again in each run.
void DesktopLocalNotificationsService::RegisterChannel(const NotificationChannel& channel) {
    const auto same = std::find_if(channels.begin(), channels.end(),
                                   [&](const NotificationChannel& known) { return known.id == channel.id; });
    if (same == channels.end()) {
        channels.push_back(channel);
    } else {
        *same = channel;
    }
}

// The fire time is not checked here: a notification that falls due during this run stays in the
// list, and the next start sorts it out.
void DesktopLocalNotificationsService::Send(const LocalNotification& notification) {
    scheduled.push_back(notification);
    Store();
}

// An empty schedule skips the file write. The shown-while-closed list is left alone.
void DesktopLocalNotificationsService::CancelAll() {
    if (scheduled.empty()) {
        return;
    }
    scheduled.clear();
    Store();
}

// The exchange empties the member, so a second call returns an empty list.
std::vector<LocalNotification> DesktopLocalNotificationsService::TakeShownWhileClosed() {
    return std::exchange(shownWhileClosed, {});
}

} // namespace Platform
