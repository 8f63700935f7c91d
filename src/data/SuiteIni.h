#pragma once
// The suite's settings file as its Windows programs read it: plain
// "key=value" lines under "[Section]" headers, each value taken exactly as
// written between the first "=" and the end of the line. Not QSettings: its
// INI format reads "a,b" as a list and "\" as an escape, which mangles a
// server written "host,1433" or "host\SQLEXPRESS" and passwords holding them.
//
// Reading rules (those of the suite's Windows reader):
// - the file is UTF-8 when it is valid UTF-8 (a byte order mark is dropped),
//   else GBK, the code page the suite's settings tool writes on Windows;
// - each line loses its leading and trailing blanks (spaces, tabs) and CR;
// - a line starting with ";" or "#" is a comment; nowhere else is text a comment;
// - section and key names match case-insensitively, without surrounding blanks;
// - a key that occurs twice: the first one counts;
// - a line without "=" outside a header is ignored.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class SuiteIni
{
public:
    // Reads the file; a file that does not exist or cannot be read reads as
    // empty: exists() and readError() say which.
    static SuiteIni read(const QString &path);
    static SuiteIni fromBytes(const QByteArray &bytes);

    bool exists() const { return m_exists; }
    // Why an existing file could not be read; empty when it was read.
    QString readError() const { return m_readError; }
    // The value as written, or nothing when the section has no such key.
    std::optional<QString> value(const QString &section, const QString &key) const;

private:
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> m_entries;
    bool m_exists = false;
    QString m_readError;
};

// The text of the settings file: UTF-8 when the bytes are valid UTF-8, else GBK.
QString decodeSuiteText(const QByteArray &bytes);

// The suite's per-user settings file:
// $XDG_CONFIG_HOME/Halvero2011/Halvero2011.ini (~/.config when unset).
QString suiteSettingsPath();
