// One message of the game bus: its name and an optional payload.
#pragma once

#include <any>
#include <string>

struct Message {
    std::string name;
    std::any data;  // empty when posted without payload
    bool HasData() const { return data.has_value(); }
    template <typename T>
    const T* Get() const { return std::any_cast<T>(&data); }
};
