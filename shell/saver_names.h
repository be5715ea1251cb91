/* The names the saver and its guardian share: the settings file, the saver's section and its
   password switch there, the section of its collection, where the scrambled password is
   kept, and the command line that asks for saver mode. Nothing here needs the platform, so that the guardian may include it too. The
   resource script's string table keeps the same texts for the saver, which loads them from
   there (its compiler takes no text macros); the settings test holds the two alike. */
#pragma once

#define SAVER_INI_FILE        "control.ini"
#define SAVER_SECTION         "Screen Saver.Olvenar Dad4"
#define SAVER_PWPROTECTED_KEY "PWProtected"
#define COLLECTION_SECTION    "Screen Saver.Olvenar"
#define PASSWORD_SECTION      "ScreenSaver"
#define PASSWORD_KEY          "Password"

/* Whether the command line, its words joined by single blanks, asks for saver mode: "/s",
   "-s" or "s", in either case. */
inline int IsSaverCommandLine(const char *commandLine)
{
    if (commandLine[0] == '/' || commandLine[0] == '-')
        commandLine++;
    return (commandLine[0] == 's' || commandLine[0] == 'S') && commandLine[1] == '\0';
}
