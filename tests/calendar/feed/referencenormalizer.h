// The feed normaliser written the plain way, step after step over the whole
// text: the oracle the program's one-pass normaliser is held against.
#pragma once

#include <QString>

namespace tidemark::test {

inline QString referenceNormalize(QString text)
{
    static const char16_t *const steps[][2] = {
        {u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", u""},
        {u"<weeklyevents>", u""},
        {u"<event>", u""},
        {u"<![CDATA[", u""},
        {u"]]>", u""},
        {u"</date>", u""},
        {u"<time>", u" "},
        {u"<impact />", u"<impact>Unknown</impact>"},
        {u"10-y Bond", u" 10 Year Bond"},
        {u"&", u"&&"},
        {u" m/m", u" : Month Over Month"},
        {u" q/q", u" : Quarter Over Quarter"},
        {u" y/y", u" : Year Over Year"},
        {u"<previous />", u""},
        {u"<forecast />", u""},
        {u"<previous/>", u""},
        {u"<forecast/>", u""},
        {u"</event>", u""},
        {u"</weeklyevents>", u""},
        {u"\v", u""},
        {u"pm<i>", u" PM<i>"},
        {u"am<i>", u" AM<i>"},
        {u"|", u" @ "},
        {u"\r\n", u""},
        {u"\r", u""},
        {u"\t", u""},
        {u"\n", u""},
    };
    for (const auto &step : steps)
        text.replace(QString::fromUtf16(step[0]), QString::fromUtf16(step[1]));
    return text;
}

} // namespace tidemark::test
