// The in-memory table is the truth while the game runs: every write changes it at once
// and marks the key; the end-of-frame commit hands the marked keys (and the erase of
// everything, when asked) to the persistence in one transaction. A commit that fails
// keeps its changes marked and is offered again at the next frame.

#include "platform/stored_settings.h"

#include <bit>
#include <unordered_set>
#include <utility>

#include "platform/debug.h"

namespace {

using Type = StoredValue::Type;

struct Store {
    StoredTable table;
    std::vector<const StoredTable::value_type*> written;  // marked entries, in write order
    std::unordered_set<const StoredTable::value_type*> marked;
    bool eraseAllPending = false;
    std::unique_ptr<SettingsPersistence> persistence;  // null while memory-only
    bool failing = false;  // a commit failed and has not succeeded since

    bool HasPending() const { return !written.empty() || eraseAllPending; }

    void Mark(const StoredTable::value_type& entry) {
        if (persistence && marked.insert(&entry).second) written.push_back(&entry);
    }

    void ForgetMarks() {
        written.clear();
        marked.clear();
        eraseAllPending = false;
    }

    // Hands the pending changes over; false (logged once) when they stay pending.
    bool Commit(bool waitForOthers) {
        if (!persistence || !HasPending()) return true;
        std::string why;
        if (!persistence->Commit({eraseAllPending, written, &table}, waitForOthers, why)) {
            if (!failing)
                Debug::LogError("stored settings: cannot save to " + persistence->Name() + " (" + why +
                                "); keeping the changes in memory and retrying");
            failing = true;
            return false;
        }
        ForgetMarks();
        if (failing) {
            failing = false;
            Debug::Log("stored settings: saving to " + persistence->Name() + " works again");
        }
        return true;
    }

    void Close() {
        if (persistence) {
            Commit(true);
            if (HasPending())
                Debug::LogError("stored settings: closing " + persistence->Name() + " with " +
                                std::to_string(written.size()) + " unsaved changes; they are lost");
        }
        persistence.reset();
        ForgetMarks();
        table.clear();
        failing = false;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

// Finds or makes the entry to change; null when it already holds exactly this value.
template <class Same>
StoredTable::value_type* EntryToChange(const std::string& key, Type type, Same same) {
    auto [it, inserted] = TheStore().table.try_emplace(key);
    StoredValue& v = it->second;
    if (!inserted && v.type == type && same(v)) return nullptr;
    if (v.type == Type::String && type != Type::String) v.stringValue = std::string();
    v.type = type;
    return &*it;
}

const StoredValue* Find(const std::string& key, Type type) {
    const StoredTable& table = TheStore().table;
    auto it = table.find(key);
    return it != table.end() && it->second.type == type ? &it->second : nullptr;
}

}  // namespace

int StoredSettings::ReadInt(const std::string& key) {
    const StoredValue* v = Find(key, Type::Int);
    return v ? v->intValue : 0;
}

float StoredSettings::ReadFloat(const std::string& key) {
    const StoredValue* v = Find(key, Type::Float);
    return v ? v->floatValue : 0.f;
}

std::string StoredSettings::ReadString(const std::string& key) {
    const StoredValue* v = Find(key, Type::String);
    return v ? v->stringValue : std::string();
}

void StoredSettings::WriteInt(const std::string& key, int value) {
    auto* item = EntryToChange(key, Type::Int, [&](const StoredValue& v) { return v.intValue == value; });
    if (!item) return;
    item->second.intValue = value;
    TheStore().Mark(*item);
}

void StoredSettings::WriteFloat(const std::string& key, float value) {
    // Bitwise, so that -0.0 and NaN payloads are kept as written.
    auto* item = EntryToChange(key, Type::Float, [&](const StoredValue& v) {
        return std::bit_cast<std::uint32_t>(v.floatValue) == std::bit_cast<std::uint32_t>(value);
    });
    if (!item) return;
    item->second.floatValue = value;
    TheStore().Mark(*item);
}

void StoredSettings::WriteString(const std::string& key, const std::string& value) {
    auto* item =
        EntryToChange(key, Type::String, [&](const StoredValue& v) { return v.stringValue == value; });
    if (!item) return;
    item->second.stringValue = value;
    TheStore().Mark(*item);
}

bool StoredSettings::Contains(const std::string& key) { return TheStore().table.contains(key); }

void StoredSettings::EraseAll() {
    Store& s = TheStore();
    s.ForgetMarks();
    s.table.clear();
    if (s.persistence) s.eraseAllPending = true;
}

void StoredSettings::Flush() {
    Store& s = TheStore();
    if (s.persistence && s.Commit(true)) s.persistence->Sync();
}

bool StoredSettings::Install(std::unique_ptr<SettingsPersistence> persistence) {
    Store& s = TheStore();
    s.Close();
    if (!persistence) return false;
    StoredTable loaded;
    std::string why;
    if (!persistence->Load(loaded, why)) {
        Debug::LogError("stored settings: cannot use " + persistence->Name() + " (" + why +
                        "); settings will not be saved in this run");
        return false;
    }
    s.table = std::move(loaded);
    s.persistence = std::move(persistence);
    return true;
}

SettingsPersistence* StoredSettings::Persistence() { return TheStore().persistence.get(); }

void StoredSettings::Close() { TheStore().Close(); }

bool StoredSettings::IsPersisted() { return TheStore().persistence != nullptr; }

void StoredSettings::CommitFrame() {
    Store& s = TheStore();
    if (s.HasPending()) s.Commit(false);
}

void StoredSettings::ResetForTests() { TheStore().Close(); }
