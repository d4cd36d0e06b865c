// A multicast callback list (the game's C#-style events). Handlers added while it is being
// raised run from the next Invoke; a handler removed while raising is skipped.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Add(Handler h) {
        handlers_.push_back({++lastToken_, std::move(h)});
        return lastToken_;
    }
    void Remove(Token token) {
        for (auto& e : handlers_)
            if (e.token == token) e.handler = nullptr;
    }
    void Clear() { handlers_.clear(); }
    bool empty() const {
        for (auto& e : handlers_)
            if (e.handler) return false;
        return true;
    }
    void Invoke(Args... args) {
        size_t n = handlers_.size();
        for (size_t i = 0; i < n && i < handlers_.size(); ++i)
            if (handlers_[i].handler) {
                auto h = handlers_[i].handler;  // a handler may clear the list
                h(args...);
            }
        std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
};

}  // namespace engine
