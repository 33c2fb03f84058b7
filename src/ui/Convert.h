#pragma once

#include <QString>

#include <stdexcept>

namespace quavelin {

// Raised when a text that should hold a number does not. The message is the one the error box
// shows: '<text>' is not a valid integer value.
class ConvertError : public std::runtime_error
{
public:
    explicit ConvertError(const QString &text);
    [[nodiscard]] const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A decimal integer (optional blanks around it, optional sign) in signed 32-bit range;
// throws ConvertError otherwise. Grid cells hold their numbers this way.
[[nodiscard]] int StrToInt(const QString &text);
[[nodiscard]] QString IntToStr(int value);

} // namespace quavelin
