#pragma once
#include <optional>
#include <string>
#include <string_view>

// What the order screens may open from server text.
class LinkRules {
public:
    // "tel://" with the number's dialable characters (digits and + * # , ; -); none when no
    // dialable character is left, so nothing else can ride along into the dialler.
    static std::optional<std::string> telURL(std::string_view number);
    // Only http and https links are opened; anything else (other apps' schemes, files) is not.
    static bool isWebLink(std::string_view url);
};
