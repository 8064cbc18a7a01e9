// The default-reader association of one extension: taking it (with a backup of what was
// there) and giving it back.
#pragma once

#include "confora/RegistrySteps.h"

namespace confora {

class ConforaReport;

// Makes the reader the extension's handler under HKCR and clears Explorer's per-user choice.
// 1 when the extension's default changed (reported as "Associate"), else 0.
int AssociateExtension(const wchar_t* extension, RegistrySteps& steps, ConforaReport* report);
// Gives the extension back to the backed-up handler, or to none. 1 when the reader's
// association was removed (reported as "DelAssociate"), else 0.
int DisassociateExtension(const wchar_t* extension, RegistrySteps& steps, ConforaReport* report);

// HKCR\<ext>\OpenWithList\FolianVesp.exe: created with an empty default, or deleted.
void AddOpenWithEntry(const wchar_t* extension, RegistrySteps& steps);
void RemoveOpenWithEntry(const wchar_t* extension, RegistrySteps& steps);
// Deletes the extension's "UserChoice" under Explorer's per-user FileExts key.
void DeleteUserChoice(const wchar_t* extension, RegistrySteps& steps);

}  // namespace confora
