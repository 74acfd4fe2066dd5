#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace sandbox {

// A request field that is missing or cannot be read; the server answers it with code 10002.
class FieldError : public std::runtime_error {
public:
    FieldError(std::string field, bool missing)
        : std::runtime_error((missing ? "缺少参数" : "参数无效：") + field), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

// The decoded fields of one form-encoded request.
class FormFields {
public:
    explicit FormFields(std::multimap<std::string, std::string> fields) : fields_(std::move(fields)) {}

    std::optional<std::string> optional(const std::string& name) const;
    // Present and not empty.
    std::string text(const std::string& name) const;
    // Present, possibly empty.
    std::string textOrEmpty(const std::string& name) const;
    // Present and a decimal integer.
    std::int64_t integer(const std::string& name) const;
    // Present and a decimal number.
    double number(const std::string& name) const;
    // An unsigned integer when present, `fallback` when absent.
    std::int64_t count(const std::string& name, std::int64_t fallback) const;

private:
    std::multimap<std::string, std::string> fields_;
};

}  // namespace sandbox
