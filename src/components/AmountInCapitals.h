#pragma once
#include <QString>

// Writes an amount of money in the Chinese financial capitals used on
// vouchers, down to the fourth decimal place ("厘", "毫"). Callers pass a number
// formatted "0.00"; any text is accepted: the number at its start (leading
// blanks skipped, reading stops at the first character that cannot continue a
// number) counts, its sign is dropped, and text that does not begin with a
// number counts as 0. Zero gives empty text. Whole amounts end in "整".
//
// Range: the unit table goes up to "佰" of the 万亿 group (below 10^15); it is
// extended by one place, "仟" (仟万亿), so amounts below 10^16 are written.
// Amounts of 10^16 or more cannot be written with these units and give empty
// text, like zero; the detail panel shows the figures beside it in any case.
// Never fails, never throws.
QString AmountInCapitals(const QString &amount);
