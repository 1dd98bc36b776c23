#pragma once

#include <stdexcept>
#include <string>

namespace blanqo {

// A damaged or unreadable file; the message is a short English text shown in reports.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string &message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// A file that is recognised but refused, because cleaning it could damage it.
class UnsupportedContent : public FormatError {
public:
    using FormatError::FormatError;
};

}  // namespace blanqo
