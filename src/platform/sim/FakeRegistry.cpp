#include "platform/sim/FakeRegistry.h"

#include <algorithm>

namespace quavelin::sim {

namespace {

QString normalized(const QString &key)
{
    QString k = key;
    while (k.endsWith(QLatin1Char('\\')))
        k.chop(1);
    return k;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString describe(const RegistryValue &value)
{
    if (const auto *n = std::get_if<uint32_t>(&value))
        return QString::number(*n);
    return QLatin1Char('"') + std::get<QString>(value) + QLatin1Char('"');
}

} // namespace

FakeRegistry::Key *FakeRegistry::findKey(const QString &key)
{
    const QString k = normalized(key);
    for (Key &entry : m_keys)
        if (sameName(entry.path, k))
            return &entry;
    return nullptr;
}

const FakeRegistry::Key *FakeRegistry::findKey(const QString &key) const
{
    return const_cast<FakeRegistry *>(this)->findKey(key);
}

bool FakeRegistry::keyExists(const QString &key)
{
    return findKey(key) != nullptr;
}

void FakeRegistry::createKey(const QString &key)
{
    const QStringList parts = normalized(key).split(QLatin1Char('\\'));
    QString path;
    for (const QString &part : parts) {
        path = path.isEmpty() ? part : path + QLatin1Char('\\') + part;
        if (!findKey(path))
            m_keys.push_back(Key{path, {}});
    }
}

std::optional<RegistryValue> FakeRegistry::read(const QString &key, const QString &name)
{
    const Key *entry = findKey(key);
    if (!entry)
        return std::nullopt;
    for (const Value &v : entry->values)
        if (sameName(v.name, name))
            return v.value;
    return std::nullopt;
}

bool FakeRegistry::write(const QString &key, const QString &name, const RegistryValue &value)
{
    return writeValues(key, RegistryValues {{name, value}});
}

bool FakeRegistry::writeValues(const QString &key, const RegistryValues &values)
{
    ++m_writeCalls;
    for (const auto &[name, value] : values)
        m_writeLog.append(name + QLatin1Char('=') + describe(value));
    if (m_failWrites) {
        m_lastError = QStringLiteral("Permission denied");
        return false;
    }
    m_lastError.clear();
    createKey(key);
    Key *entry = findKey(key);
    for (const auto &[name, value] : values) {
        const QString &wanted = name;
        auto stored = std::find_if(entry->values.begin(), entry->values.end(),
                                   [&](const Value &v) { return sameName(v.name, wanted); });
        if (stored != entry->values.end())
            stored->value = value;
        else
            entry->values.push_back(Value {name, value});
    }
    return true;
}

QString FakeRegistry::storedName(const QString &key, const QString &name) const
{
    if (const Key *entry = findKey(key))
        for (const Value &v : entry->values)
            if (sameName(v.name, name))
                return v.name;
    return {};
}

} // namespace quavelin::sim
