#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <typeindex>
#include <deque>
#include <vector>

namespace morva {

// Publishes the state holders to the interface. Each holder is built by its
// factory the first time anything looks it up, lives as one shared instance,
// and is disposed (then deleted) when the scope is torn down, the newest first.
class RootScope {
public:
    RootScope() = default;
    RootScope(const RootScope &) = delete;
    RootScope &operator=(const RootScope &) = delete;
    ~RootScope() { tearDown(); }

    template <typename T> void registerFactory(std::function<std::unique_ptr<T>()> factory)
    {
        m_entries.push_back(Entry{std::type_index(typeid(T)),
                                  [factory = std::move(factory)]() -> std::unique_ptr<QObject> { return factory(); },
                                  [](QObject *holder) {
                                      if constexpr (requires(T & t) { t.dispose(); })
                                          static_cast<T *>(holder)->dispose();
                                  },
                                  nullptr});
    }

    // The shared instance of T, built on first lookup. T must be registered.
    template <typename T> T &get()
    {
        Entry &entry = find(std::type_index(typeid(T)));
        if (!entry.instance) {
            entry.instance = entry.make();
            m_built.push_back(&entry);
        }
        return *static_cast<T *>(entry.instance.get());
    }

    template <typename T> bool isBuilt() const
    {
        for (const Entry &entry : m_entries)
            if (entry.type == std::type_index(typeid(T)))
                return entry.instance != nullptr;
        return false;
    }

    void tearDown()
    {
        while (!m_built.empty()) {
            Entry *entry = m_built.back();
            m_built.pop_back();
            entry->dispose(entry->instance.get());
            entry->instance.reset();
        }
    }

private:
    struct Entry {
        std::type_index type;
        std::function<std::unique_ptr<QObject>()> make;
        std::function<void(QObject *)> dispose;
        std::unique_ptr<QObject> instance;
    };

    Entry &find(std::type_index type)
    {
        for (Entry &entry : m_entries)
            if (entry.type == type)
                return entry;
        qFatal("RootScope: no factory registered for %s", type.name());
    }

    std::deque<Entry> m_entries; // a deque keeps m_built's pointers valid as entries are added
    std::vector<Entry *> m_built;
};

} // namespace morva
