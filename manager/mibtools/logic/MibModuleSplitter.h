#pragma once
// Cutting MIB modules out of a MIB or RFC text, one module file per module. Works on the
// text's bytes as they stand (CP932), so a module file keeps them unchanged.
#include <string>
#include <string_view>
#include <vector>

// True when keyword stands as a whole word of line outside "--" comments (case matters).
bool LineHasKeyword(std::string_view line, std::string_view keyword);

// When line starts a module ("IF-MIB DEFINITIONS ::= BEGIN"), its name; else empty.
std::string ModuleNameOfLine(std::string_view line);

// A name from a text may become a file name only when it names no other folder.
bool IsPlainFileName(std::string_view name);

// True for the page footer line of an RFC text ("... [Page 12]").
bool IsPageFooter(std::string_view line);

// The lines of a text without their line ends (LF, CR LF).
std::vector<std::string> SplitTextLines(std::string_view bytes);

struct tagMibModule {
    std::string strName;
    std::string strText; // the module file's bytes: page breaks gone, empty runs reduced to
                         // one line, common indentation removed, every line ended by LF
};

// Every module of the text that reaches its closing END, in text order.
std::vector<tagMibModule> SplitMibModules(std::string_view bytes);
