// The services layer's typed broadcast: handlers of 0 to 3 typed arguments
// registered by name, delivered at once on the calling (main) thread. A
// name keeps the argument types of its first handler; a mismatch is
// reported and ignored.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace services {

class Messenger {
public:
    using Id = std::uint64_t;

    template <typename... Args>
    static Id AddListener(const std::string& name, std::type_identity_t<std::function<void(Args...)>> handler) {
        Entry& e = Table()[name];
        if (!Check<Args...>(e, name, "AddListener")) return 0;
        Id id = ++NextId();
        e.handlers.push_back({id, std::any(std::move(handler))});
        return id;
    }
    static void RemoveListener(const std::string& name, Id id) {
        auto it = Table().find(name);
        if (it == Table().end()) return;
        auto& hs = it->second.handlers;
        for (auto h = hs.begin(); h != hs.end(); ++h)
            if (h->id == id) {
                hs.erase(h);
                return;
            }
    }
    template <typename... Args>
    static void Broadcast(const std::string& name, Args... args) {
        auto it = Table().find(name);
        if (it == Table().end()) return;
        if (!Check<Args...>(it->second, name, "Broadcast")) return;
        // A copy: a handler may register or remove handlers while it runs.
        std::vector<Handler> handlers = it->second.handlers;
        for (const Handler& h : handlers)
            if (auto* fn = std::any_cast<std::function<void(Args...)>>(&h.fn)) (*fn)(args...);
    }
    static void MarkPermanent(const std::string& name) { Table()[name].permanent = true; }
    // Forgets every name that is not permanent.
    static void Cleanup() {
        for (auto it = Table().begin(); it != Table().end();)
            it = it->second.permanent ? std::next(it) : Table().erase(it);
    }
    // Ids keep counting: a holder of an old id never removes a new handler.
    static void Reset() { Table().clear(); }

private:
    struct Handler {
        Id id;
        std::any fn;
    };
    struct Entry {
        bool typed = false;
        std::type_index signature = typeid(void);
        bool permanent = false;
        std::vector<Handler> handlers;
    };
    template <typename... Args>
    static bool Check(Entry& e, const std::string& name, const char* what) {
        const std::type_index sig = typeid(void (*)(Args...));
        if (!e.typed) {
            e.typed = true;
            e.signature = sig;
            return true;
        }
        if (e.signature == sig) return true;
        engine::Log::Error("[Messenger] ", what, " \"", name, "\" with other argument types than its handlers");
        return false;
    }
    struct Board {
        static constexpr engine::World::Place kWorldPlace{"the messenger", engine::World::Floor::Services,
                                                          engine::World::Kind::Game, 11};
        std::map<std::string, Entry> table;
        Id next = 0;
    };
    static std::map<std::string, Entry>& Table() { return engine::World::Get<Board>().table; }
    static Id& NextId() { return engine::World::Get<Board>().next; }
};

}  // namespace services
