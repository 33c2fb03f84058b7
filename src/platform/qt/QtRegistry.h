#pragma once

#include "platform/Registry.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <vector>

namespace quavelin {

// The settings store: one JSON file per user. The file is an object of key paths, each an
// object of typed values:
//
//     { "SOFTWARE\\TOVEK\\Quavelin\\Settings": {
//           "Infobar": { "type": "dword", "value": 1 },
//           "Skin Directory": { "type": "sz", "value": "/home/me/skins/Blue" } } }
//
// Every parent of a key is stored too, as an object that may be empty. The file is read once, at
// construction; a missing, unreadable or corrupt file reads as empty, and entries that make no
// sense are skipped. Only a regular file of at most 4 MB is read. Each write that changes
// something replaces the whole file atomically, once for all the values of a writeValues(); a
// write of the values already stored leaves the file alone. A file that could not be read is
// kept beside the new one, with ".bad" appended to its name, when the first write replaces it.
// Main thread only.
class QtRegistry : public Registry
{
public:
    explicit QtRegistry(QString filePath);

    // $XDG_CONFIG_HOME/TOVEK/Quavelin.json (~/.config when the variable is unset).
    [[nodiscard]] static QString defaultPath();

    bool keyExists(const QString &key) override;
    std::optional<RegistryValue> read(const QString &key, const QString &name) override;
    bool write(const QString &key, const QString &name, const RegistryValue &value) override;
    bool writeValues(const QString &key, const RegistryValues &values) override;
    QString lastError() const override { return m_lastError; }
    QString location() const override { return m_filePath; }

    [[nodiscard]] const QString &filePath() const { return m_filePath; }

private:
    struct Value
    {
        QString name; // the first spelling stored
        RegistryValue value;
    };
    // Names are found through hashes of their case-folded spelling, so that a file of many
    // names loads in linear time.
    struct Key
    {
        QString path; // components joined by backslashes, in the first spelling stored
        std::vector<Value> values;
        QHash<QString, size_t> index; // case-folded name -> position in values
    };

    void load();
    void loadJson(const QByteArray &bytes);
    Key *findKey(const QStringList &parts);
    Key &createKey(const QStringList &parts);
    Key &addKey(const QString &path);
    static Value *findValue(Key &key, const QString &name);
    static void setValue(Key &key, const QString &name, const RegistryValue &value);
    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] bool save();

    QString m_filePath;
    std::vector<Key> m_keys;
    QHash<QString, size_t> m_keyIndex; // case-folded path -> position in m_keys
    QString m_lastError;
    // The file on disk held something this store could not read: move it aside before the
    // first save replaces it.
    bool m_keepUnreadFile = false;
};

} // namespace quavelin
