#pragma once

#include "platform/Registry.h"

#include <QStringList>

#include <vector>

namespace quavelin::sim {

// An in-memory registry. Key paths and value names are compared without regard to case; the
// first spelling stored is kept. Writes can be made to fail.
class FakeRegistry : public Registry
{
public:
    bool keyExists(const QString &key) override;
    std::optional<RegistryValue> read(const QString &key, const QString &name) override;
    bool write(const QString &key, const QString &name, const RegistryValue &value) override;
    bool writeValues(const QString &key, const RegistryValues &values) override;
    QString lastError() const override { return m_lastError; }
    QString location() const override { return m_location; }

    // A failing write says "Permission denied".
    void setFailWrites(bool fail) { m_failWrites = fail; }
    void setLocation(const QString &location) { m_location = location; }
    // Creates an empty key (and its parents).
    void createKey(const QString &key);
    // The stored spelling of a value's name, for checks of what was written.
    [[nodiscard]] QString storedName(const QString &key, const QString &name) const;
    // Every write that was asked for, in order, as "name=value".
    [[nodiscard]] const QStringList &writeLog() const { return m_writeLog; }
    // How many writes (of one value or of many) were asked for.
    [[nodiscard]] int writeCalls() const { return m_writeCalls; }

private:
    struct Value
    {
        QString name;
        RegistryValue value;
    };
    struct Key
    {
        QString path;
        std::vector<Value> values;
    };
    Key *findKey(const QString &key);
    const Key *findKey(const QString &key) const;

    std::vector<Key> m_keys;
    QStringList m_writeLog;
    int m_writeCalls = 0;
    QString m_lastError;
    QString m_location = QStringLiteral("/home/user/.config/TOVEK/Quavelin.json");
    bool m_failWrites = false;
};

} // namespace quavelin::sim
