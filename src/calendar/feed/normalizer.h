// The feed normaliser: a fixed sequence of literal replacements that turns the
// weekly XML into one line the column cutter can scan.
#pragma once

#include <QString>
#include <QStringView>

namespace tidemark {

struct NormalizerStep
{
    QStringView find;
    QStringView replaceWith;
};

// Applies the steps one after another, each over the whole text.
QString normalizeStepByStep(const QString &text);

// The same result in a single pass over the text; falls back to the step by
// step form when a replacement could join its neighbours into a new match.
QString normalizeOnePass(QStringView text);

// normalizeOnePass(text) appended to out, without a text of its own between;
// text must not point into out.
void appendNormalized(QString &out, QStringView text);

} // namespace tidemark
