#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace quavelin {

// A typed registry value: integers and flags are 32-bit numbers (a flag is 0 or 1), text is a
// string. The two are never converted into one another.
using RegistryValue = std::variant<uint32_t, QString>;
// Named values to store under one key, in the order given.
using RegistryValues = std::vector<std::pair<QString, RegistryValue>>;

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
    // Stores all the values or, when that fails, none of them: a store that is written out
    // whole does so once for all of them.
    [[nodiscard]] virtual bool writeValues(const QString &key, const RegistryValues &values) = 0;
    // Why the last write that failed did, fit for a message; empty after one that succeeded.
    [[nodiscard]] virtual QString lastError() const = 0;
    // Where the values are kept, for messages: the settings file.
    [[nodiscard]] virtual QString location() const = 0;
};

} // namespace quavelin
