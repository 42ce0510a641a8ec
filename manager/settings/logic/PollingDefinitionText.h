#pragma once
// How the settings dialogs show and store polling definitions. An EXEC definition keeps its
// command's blanks as "<sp>" in the map and the catalog (the map file separates words by
// blanks); the dialogs show real blanks while editing.
#include <QString>

namespace settings {

bool IsExecDefinition(const QString& strDefinition);
// Trimmed; for EXEC every "<sp>" becomes a blank.
QString DefinitionForEditing(const QString& strDefinition);
// Trimmed; for EXEC every blank and TAB becomes "<sp>". With bStripOthers, blanks and TABs of
// every other kind are removed (the catalog editor); else they stay.
QString DefinitionForStoring(const QString& strDefinition, bool bStripOthers);
// Level-image name of a catalog entry in the method lists.
QString MethodImageName(const QString& strDefinition, bool bMethodList);

} // namespace settings
