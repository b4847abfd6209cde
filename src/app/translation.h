#pragma once

#include <QString>
#include <QTranslator>
#include <string>

#include "res/song_check_texts.h"

namespace voxmelo {

// A text of res/ in the user's language, through the translator Translation installs; the
// English text itself when there is none.
QString Tr(const char* source, const char* disambiguation = nullptr);

// The same, for the texts res/ puts together.
TextTranslator DialogTranslator();

// While it lives, the dialog's texts are in `language` ("ja"; "" is English): the application
// reads that language's catalogue, built into the program. A language without a catalogue
// stays English.
class Translation {
  public:
    explicit Translation(const std::string& language);
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    bool installed() const { return installed_; }

  private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace voxmelo
