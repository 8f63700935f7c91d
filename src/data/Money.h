#pragma once
// An exact amount of money with four decimal places (the database's amounts
// carry four). Never a double: sums of many payments must come out to the fen.
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    static constexpr Money fromYuan(qint64 yuan) { return fromUnits(yuan * Scale); }

    // Parses a plain decimal text ("123", "-1.5", " 12.345678"): optional blanks,
    // sign, digits, optional "." and digits. Decimals beyond the fourth are
    // rounded half away from zero. Holds what SQL Server's money type holds
    // (up to 922337203685477.5807). Returns nothing for any other text or for
    // an amount too large to hold.
    static std::optional<Money> parse(const QString &text);
    // A database value: Null gives 0; nothing when the value cannot be held exactly.
    static std::optional<Money> read(const QVariant &value);
    // A database value: Null and unreadable values give 0 (lists show them "0.00").
    static Money fromVariant(const QVariant &value);

    qint64 units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    Money abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    // The one place amounts are formatted "0.00": two decimals, half away from zero.
    QString toText() const;
    // Four decimals, for storing and for binding to the database.
    QString toText4() const;

    Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    auto operator<=>(const Money &) const = default;

private:
    qint64 m_units = 0;
};
