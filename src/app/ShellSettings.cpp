/*
 * Reads the [Login] settings and hashes and checks super-user passwords with PBKDF2-HMAC-SHA256.
 * hashPassword draws a fresh 16-byte salt and writes the rounds, the salt and the 32-byte key into
 * one "$"-separated string. verifyPassword splits that string again and rejects anything malformed
 * or out of range. It then derives the key again with the stored salt and rounds and compares
 * every byte. isSuperUser joins the name check to that verification.
 */
#include "ShellSettings.h"

#include "SuiteIni.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
constexpr int KeyLength = 32;
constexpr int SaltLength = 16;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, KeyLength);
}

// Compares every byte whatever the first difference, so the time taken says
// nothing about how much of the key matched.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

ShellSettings ShellSettings::load()
{
    const SuiteIni store = SuiteIni::read(suiteSettingsPath());
    const QString section = QStringLiteral("Login");
    auto value = [&](const char *key) {
        return store.value(section, QLatin1String(key)).value_or(QString());
    };
    ShellSettings s;
    const QString allow = value("AllowCommandLine");
    // Only "false" or "no" in any letter case, or "0", switch the command line off. A missing key
    // reads as empty and leaves it on, as does any other text such as "off".
    s.allowCommandLine = !(allow.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                           allow == QLatin1String("0") ||
                           allow.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0);
    s.superUserName = value("SuperUserName");
    s.superUserPasswordHash = value("SuperUserPasswordHash");
    return s;
}

bool ShellSettings::isSuperUser(const QString &name, const QString &password) const
{
    if (!superUserConfigured() || name != superUserName)
        return false;
    return verifyPassword(password, superUserPasswordHash);
}

QString hashPassword(const QString &password, int iterations)
{
    QByteArray salt(SaltLength, Qt::Uninitialized);
    // Each salt byte comes from the system random generator; bounded(256) yields 0 to 255.
    for (char &c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool verifyPassword(const QString &password, const QString &storedHash)
{
    const QStringList parts = storedHash.split(u'$');
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // A hash made with fewer rounds than this program makes is too cheap to guess.
    if (!ok || iterations < PasswordHashIterations || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts.at(3).toLatin1());
    // A key of any length other than 32 bytes can never equal the derived key, so it is refused
    // before any rounds are spent.
    if (salt.isEmpty() || key.size() != KeyLength)
        return false;
    return sameBytes(derive(password, salt, iterations), key);
}
