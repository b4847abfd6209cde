/*
 * Looks texts up through Qt's translate in one fixed context, and installs a catalogue built into
 * the program for as long as a Translation lives, taking it out again when it is destroyed.
 */
#include "app/translation.h"

#include <QCoreApplication>

#include "res/catalogue.h"

namespace voxmelo {

QString Tr(const char* source, const char* disambiguation) {
    return QCoreApplication::translate(kTextContext, source, disambiguation);
}

TextTranslator DialogTranslator() {
    return [](const char* source) { return Tr(source).toStdString(); };
}

Translation::Translation(const std::string& language) {
    // An empty language, or a catalogue that fails to load, leaves installed_ false, so the
    // destructor removes nothing and the texts stay English.
    if (!language.empty() &&
        translator_.load(QString::fromStdString(":/i18n/voxmelo_" + language + ".qm"))) {
        installed_ = QCoreApplication::installTranslator(&translator_);
    }
}

Translation::~Translation() {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

}  // namespace voxmelo
