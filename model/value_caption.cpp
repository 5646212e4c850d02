#include "model/value_caption.h"

#include "assets/texts.h"

QString ValueCaption(const char* title, long long n) {
    // One arg() for both, so that nothing in the title is taken for a marker.
    return QString::fromUtf8(texts::kValueCaption).arg(QString::fromUtf8(title), QString::number(n));
}
