// Start-up, first paint, close and relaunch, and the panel toggles.
#include "app/kretsora3dUnit.h"

void TKretsoraForm::FormCreate(QObject*) {}
void TKretsoraForm::FormPaint(QObject*) {}
void TKretsoraForm::FormResize(QObject*) {}
void TKretsoraForm::FormClose(QObject*) {}
void TKretsoraForm::Button1Click(QObject*) {}
void TKretsoraForm::Button2Click(QObject*) {}
void TKretsoraForm::Button4Click(QObject*) {}
void TKretsoraForm::Button5Click(QObject*) {}
void TKretsoraForm::Button6Click(QObject*) {}
