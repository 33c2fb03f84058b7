#include "platform/qt/QtRegistry.h"

#include "platform/AtomicWrite.h"
#include "platform/FileRead.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <limits>

namespace quavelin {

namespace {

const QString typeField = QStringLiteral("type");
const QString valueField = QStringLiteral("value");
const QString dwordType = QStringLiteral("dword");
const QString textType = QStringLiteral("sz");

QStringList splitKey(const QString &key)
{
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

std::optional<uint32_t> dwordFromJson(const QJsonValue &json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double number = json.toDouble();
    if (number < 0 || number > std::numeric_limits<uint32_t>::max()
        || number != static_cast<double>(static_cast<uint32_t>(number)))
        return std::nullopt;
    return static_cast<uint32_t>(number);
}

// A value as stored ({"type": "dword", "value": 7} or {"type": "sz", "value": "text"}); a bare
// number or string, as a person editing the file might write, is read as a dword or as text.
std::optional<RegistryValue> valueFromJson(const QJsonValue &json)
{
    if (json.isString())
        return RegistryValue(json.toString());
    if (json.isDouble())
        return dwordFromJson(json);
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QString type = object.value(typeField).toString();
    const QJsonValue value = object.value(valueField);
    if (type == dwordType)
        return dwordFromJson(value);
    if (type == textType && value.isString())
        return RegistryValue(value.toString());
    return std::nullopt;
}

QJsonObject valueToJson(const RegistryValue &value)
{
    if (const auto *number = std::get_if<uint32_t>(&value))
        return QJsonObject {{typeField, dwordType}, {valueField, static_cast<double>(*number)}};
    return QJsonObject {{typeField, textType}, {valueField, std::get<QString>(value)}};
}

} // namespace

QtRegistry::QtRegistry(QString filePath)
    : m_filePath(std::move(filePath))
{
    load();
}

QString QtRegistry::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TOVEK/Quavelin.json");
}

void QtRegistry::load()
{
    const FileContents file = readRegularFile(m_filePath, kSettingsFileLimit);
    if (file.status == FileContents::Status::Missing)
        return;
    if (!file.ok()) {
        m_keepUnreadFile = true;
        return;
    }
    if (file.bytes.trimmed().isEmpty())
        return;
    loadJson(file.bytes);
}

void QtRegistry::loadJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        m_keepUnreadFile = true;
        return;
    }
    const QJsonObject root = document.object();
    for (auto k = root.begin(); k != root.end(); ++k) {
        if (!k.value().isObject())
            continue;
        Key &key = createKey(splitKey(k.key()));
        const QJsonObject values = k.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            std::optional<RegistryValue> value = valueFromJson(v.value());
            if (value && !findValue(key, v.key()))
                setValue(key, v.key(), *value);
        }
    }
}

QtRegistry::Key *QtRegistry::findKey(const QStringList &parts)
{
    const auto found = m_keyIndex.constFind(parts.join(QLatin1Char('\\')).toCaseFolded());
    return found == m_keyIndex.cend() ? nullptr : &m_keys[*found];
}

QtRegistry::Key &QtRegistry::addKey(const QString &path)
{
    m_keyIndex.insert(path.toCaseFolded(), m_keys.size());
    m_keys.push_back(Key {path, {}, {}});
    return m_keys.back();
}

QtRegistry::Key &QtRegistry::createKey(const QStringList &parts)
{
    // Parents first, so that a new key takes the spelling its parents already have.
    QString path;
    Key *key = nullptr;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        key = findKey(parts.mid(0, i + 1));
        if (!key)
            key = &addKey(path.isEmpty() ? parts[i] : path + QLatin1Char('\\') + parts[i]);
        path = key->path;
    }
    if (!key) {
        // The root: values written to an empty key path live under "".
        key = findKey({});
        if (!key)
            key = &addKey(QString());
    }
    return *key;
}

QtRegistry::Value *QtRegistry::findValue(Key &key, const QString &name)
{
    const auto found = key.index.constFind(name.toCaseFolded());
    return found == key.index.cend() ? nullptr : &key.values[*found];
}

void QtRegistry::setValue(Key &key, const QString &name, const RegistryValue &value)
{
    if (Value *stored = findValue(key, name)) {
        stored->value = value;
        return;
    }
    key.index.insert(name.toCaseFolded(), key.values.size());
    key.values.push_back(Value {name, value});
}

bool QtRegistry::keyExists(const QString &key)
{
    const QStringList parts = splitKey(key);
    return parts.isEmpty() || findKey(parts) != nullptr;
}

std::optional<RegistryValue> QtRegistry::read(const QString &key, const QString &name)
{
    Key *entry = findKey(splitKey(key));
    if (!entry)
        return std::nullopt;
    if (const Value *value = findValue(*entry, name))
        return value->value;
    return std::nullopt;
}

bool QtRegistry::write(const QString &key, const QString &name, const RegistryValue &value)
{
    return writeValues(key, RegistryValues {{name, value}});
}

bool QtRegistry::writeValues(const QString &key, const RegistryValues &values)
{
    const QStringList parts = splitKey(key);
    const auto stored = [&](const std::pair<QString, RegistryValue> &named) {
        Key *entry = findKey(parts);
        const Value *value = entry ? findValue(*entry, named.first) : nullptr;
        return value && value->value == named.second;
    };
    if (std::all_of(values.begin(), values.end(), stored) && (!values.empty() || findKey(parts))) {
        m_lastError.clear();
        return true;
    }
    // What the file holds is what the store holds: a failed save undoes every change.
    std::vector<Key> keysBefore = m_keys;
    QHash<QString, size_t> indexBefore = m_keyIndex;
    Key &entry = createKey(parts);
    for (const auto &[name, value] : values)
        setValue(entry, name, value);
    if (save()) {
        m_lastError.clear();
        return true;
    }
    m_keys = std::move(keysBefore);
    m_keyIndex = std::move(indexBefore);
    return false;
}

QByteArray QtRegistry::toJson() const
{
    QJsonObject root;
    for (const Key &key : m_keys) {
        QJsonObject values;
        for (const Value &value : key.values)
            values.insert(value.name, valueToJson(value.value));
        root.insert(key.path, values);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool QtRegistry::save()
{
    // Only a file is moved aside; a folder in the way makes the save fail.
    if (m_keepUnreadFile && QFileInfo(m_filePath).isFile()) {
        const QString aside = m_filePath + QStringLiteral(".bad");
        QFile::remove(aside);
        if (!QFile::rename(m_filePath, aside) && QFile::exists(m_filePath)) {
            m_lastError = QStringLiteral("Cannot move the unreadable file aside to %1").arg(aside);
            return false;
        }
        m_keepUnreadFile = false;
    }
    return writeFileAtomically(m_filePath, toJson(), &m_lastError);
}

} // namespace quavelin
