// The caption of a track bar's value label: "MIN---" title " (n)---MAX".
#pragma once

#include <QString>

QString ValueCaption(const char* title, long long n);
