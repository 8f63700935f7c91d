#pragma once
// The shell's own settings, in the same per-user INI file as the database
// settings ($XDG_CONFIG_HOME/Halvero2011/Halvero2011.ini), read the same way
// (values exactly as written), section [Login]:
//   AllowCommandLine       true (default) or false: whether another program
//                          of the suite may log a user in on the command line
//   SuperUserName          the super-user's login name; empty: no super-user
//   SuperUserPasswordHash  "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and
//                          key in Base64), made with `Tarvessa --hash-password`
// Nothing is compiled in: without both super-user keys nobody logs in as the
// super-user. The program never writes these settings.
#include <QByteArray>
#include <QString>

struct ShellSettings
{
    bool allowCommandLine = true;
    QString superUserName;
    QString superUserPasswordHash;

    static ShellSettings load();

    bool superUserConfigured() const
    {
        return !superUserName.isEmpty() && !superUserPasswordHash.isEmpty();
    }
    // True when the name is exactly the super-user's name and the password,
    // as typed (case-sensitive, untrimmed), matches the stored hash.
    bool isSuperUser(const QString &name, const QString &password) const;
};

// The rounds of PBKDF2 the program writes, and the fewest it accepts.
inline constexpr int PasswordHashIterations = 100000;

// A salted PBKDF2-HMAC-SHA256 hash of the password in the stored form.
QString hashPassword(const QString &password, int iterations = PasswordHashIterations);
// Whether the password matches a hash in the stored form; a malformed hash,
// or one made with fewer than PasswordHashIterations rounds, matches nothing.
bool verifyPassword(const QString &password, const QString &storedHash);
