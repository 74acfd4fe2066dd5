#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The server's return codes and their short messages. The request layer reads one thing from a
// message: whether it ends in "!", which marks a code that needs no failure toast.
class ReturnValueCode {
public:
    static std::shared_ptr<ReturnValueCode> sharedRVC();

    ReturnValueCode();

    // Key (a code's decimal text, or "ok", "no", "404") to message; built once, never changed.
    const std::map<std::string, std::string>& RVCList() const { return RVCList_; }

    // The message for a reply's "code": none when the reply had no code (nullptr); a number is
    // looked up by the decimal text of its integer value, a text as it stands; anything not in the
    // table gives "无返回信息".
    static std::optional<std::string> hintStringForCode(const nlohmann::json* code);

    static constexpr const char* kUnknownCodeMessage = "无返回信息";

private:
    void initRVCList();
    std::map<std::string, std::string> RVCList_;
};
