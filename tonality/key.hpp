#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonvale {

// A key: its tonic's pitch class (C = 0 ... B = 11) and its mode.
struct Key {
    int tonic = 0;
    bool minor = false;
    friend bool operator==(const Key&, const Key&) = default;
};

// The key's name as analysts write it: the tonic in upper case for major, lower case for
// minor, with "#" or "b" ("C", "a", "F#", "bb", "Eb"). Each tonic has one spelling, the
// one of the signature with fewer accidentals (F# and c#, not Gb and db; Db and eb).
std::string key_name(const Key& key);

// The key a name of key_name's spelling, or any other spelling of it ("Gb", "d#", "B-"),
// names; nullopt for any other text.
std::optional<Key> key_from_name(std::string_view name);

} // namespace tonvale
