/*
 * Reads the suite's settings file into an ordered list of section, key and value entries. value()
 * searches that list from the front, so the first occurrence of a key wins. read() turns a missing
 * or unopenable file into an empty instance and records which case it was. fromBytes decodes the
 * bytes, then parses them line by line while tracking the current section.
 */
#include "SuiteIni.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Only space, tab and CR are removed; other whitespace stays part of the text.
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}
} // namespace

QString decodeSuiteText(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // Decoding the whole buffer without state sets hasError on any invalid sequence, and that flag
    // picks between UTF-8 and GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(b);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    // Without a GBK codec, the UTF-8 decoding is returned, replacement characters included.
    if (!gbk.isValid())
        return text;
    return gbk.decode(b);
}

SuiteIni SuiteIni::fromBytes(const QByteArray &bytes)
{
    SuiteIni ini;
    ini.m_exists = true;
    const QString text = decodeSuiteText(bytes);
    QString section;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = trimBlanks(raw);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A "[" line with no "]" is not a header and falls through to the key rule; "[]" sets
            // an empty section.
            if (close > 0) {
                section = trimBlanks(line.mid(1, close - 1)).toString();
                continue;
            }
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = trimBlanks(line.left(eq)).toString();
        if (key.isEmpty())
            continue;
        // The value is everything after the first "=", so "a=b=c" gives key "a" and value "b=c".
        ini.m_entries.append({section, key, trimBlanks(line.mid(eq + 1)).toString()});
    }
    return ini;
}

SuiteIni SuiteIni::read(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly)) {
        SuiteIni unreadable;
        unreadable.m_exists = true;
        unreadable.m_readError = f.errorString();
        return unreadable;
    }
    return fromBytes(f.readAll());
}

std::optional<QString> SuiteIni::value(const QString &section, const QString &key) const
{
    for (const Entry &e : m_entries) {
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 &&
            e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    }
    return std::nullopt;
}

QString suiteSettingsPath()
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // When Qt reports no config location, ~/.config under the home folder is used.
    if (config.isEmpty())
        config = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                 QStringLiteral("/.config");
    return config + QStringLiteral("/Halvero2011/Halvero2011.ini");
}
