// The nine currencies of the flag strip and the ALL flag.
#pragma once

#include <QString>
#include <array>

namespace tidemark {

struct CurrencyEntry
{
    const char *code;        // as the feed writes it: "USD"
    const char *flagName;    // objectName of the flag control: "FlagUSD"
    const char *country;     // names the selection and the export file
    const char *flagPicture; // resource path of the 44 x 28 picture
    int flagX;               // twips, in the calendar's top band
};

inline constexpr int kCurrencyCount = 9;

// In the order in which showWholeWeek runs the filters; CurrencyCount uses the
// same positions.
inline constexpr std::array<CurrencyEntry, kCurrencyCount> CurrencyTable = {{
    {"AUD", "FlagAUD", "Australia", ":/flags/aud.png", 1680},
    {"CAD", "FlagCAD", "Canada", ":/flags/cad.png", 4560},
    {"CHF", "FlagCHF", "Switzerland", ":/flags/chf.png", 3120},
    {"CNY", "FlagCNY", "China", ":/flags/cny.png", 6000},
    {"EUR", "FlagEUR", "European Union", ":/flags/eur.png", 240},
    {"GBP", "FlagGBP", "United Kingdom", ":/flags/gbp.png", 960},
    {"JPY", "FlagJPY", "Japan", ":/flags/jpy.png", 3840},
    {"NZD", "FlagNZD", "New Zealand", ":/flags/nzd.png", 2400},
    {"USD", "FlagUSD", "United States of America", ":/flags/usd.png", 5280},
}};

inline constexpr CurrencyEntry kAllEventsFlag = {"ALL", "FlagALL", "All Event", ":/flags/all.png", 6720};

// Position of a code in CurrencyTable, -1 when it is none of the nine.
inline int currencyIndex(const QString &code)
{
    for (int i = 0; i < kCurrencyCount; ++i) {
        if (code == QLatin1String(CurrencyTable[i].code))
            return i;
    }
    return -1;
}

} // namespace tidemark
