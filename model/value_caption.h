// The caption of a track bar's value label: "MIN---" title " (n)" "---MAX".
#pragma once

#include <QString>

#include "assets/texts.h"

inline QString ValueCaption(const char* title, long long n) {
    return QString::fromUtf8(texts::kValueOpen) + QString::fromUtf8(title) + " (" + QString::number(n) + ")" +
           QString::fromUtf8(texts::kValueClose);
}
