#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace quavelin {

// A typed registry value: integers and flags are 32-bit numbers (a flag is 0 or 1), text is a
// string. The two are never converted into one another.
using RegistryValue = std::variant<uint32_t, QString>;

// A tree of keys holding named, typed values. Key paths use backslashes
// ("SOFTWARE\\TOVEK\\Quavelin\\Settings"); key and value names are compared without regard to
// case. Main thread only.
class Registry
{
public:
    virtual ~Registry() = default;

    [[nodiscard]] virtual bool keyExists(const QString &key) = 0;
    // Empty when the key or the value is absent.
    [[nodiscard]] virtual std::optional<RegistryValue> read(const QString &key,
                                                            const QString &name) = 0;
    // Creates the key and its parents when needed. False when the value could not be stored.
    [[nodiscard]] virtual bool write(const QString &key, const QString &name,
                                     const RegistryValue &value) = 0;
};

} // namespace quavelin
