# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DIN=unit1.ui -DOUT=form1nopictures.ui -P strip-pictures.cmake
#
# Writes the quiz form without its forty "picture" properties and under the class name
# TForm1NoPictures, so that uic builds exactly the same widgets, none of which reads or
# decodes a picture, and the result can live in one program beside Ui::TForm1.
file(READ "${IN}" form)
string(REGEX MATCHALL "<property name=\"picture\">" pictures "${form}")
list(LENGTH pictures count)
if(NOT count EQUAL 40)
    message(FATAL_ERROR "${IN}: expected 40 picture properties, found ${count}")
endif()
string(REGEX REPLACE
    "[ \t]*<property name=\"picture\">[ \t\r\n]*<string[^>]*>[^<]*</string>[ \t\r\n]*</property>[ \t]*\r?\n"
    "" form "${form}")
string(FIND "${form}" "name=\"picture\"" left)
if(NOT left EQUAL -1)
    message(FATAL_ERROR "${IN}: a picture property was not removed")
endif()
string(REPLACE "<class>TForm1</class>" "<class>TForm1NoPictures</class>" form "${form}")
file(WRITE "${OUT}" "${form}")
