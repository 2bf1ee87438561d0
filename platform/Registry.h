// The system registry, one key at a time: opening, reading and writing integer and Boolean
// values, deleting keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace lectara {

LECTARA_EXCEPTION(ERegistryException, Exception);

// Keys are paths below RootKey (HKEY_CURRENT_USER unless changed). Reads raise
// ERegistryException "Invalid data type for '<name>'" when the value is missing or not of
// the kind asked; writes raise "Failed to set data for '<name>'".
class TRegistry {
 public:
  TRegistry() = default;
  ~TRegistry() { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey = HKEY_CURRENT_USER;

  // Closes the key open before; False (no key open) when Key does not exist and CanCreate is
  // off, or when it cannot be made or opened.
  bool OpenKey(const std::wstring& Key, bool CanCreate);
  void CloseKey();
  HKEY GetCurrentKey() const { return FCurrentKey; }
  bool ValueExists(const std::wstring& Name) const;
  // A DWORD value; a Boolean is one that is not 0.
  int32_t ReadInteger(const std::wstring& Name) const;
  bool ReadBool(const std::wstring& Name) const { return ReadInteger(Name) != 0; }
  void WriteInteger(const std::wstring& Name, int32_t Value);
  void WriteBool(const std::wstring& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
  // Deletes a key below RootKey with its values (it must have no sub-keys); False on failure.
  bool DeleteKey(const std::wstring& Key);

 private:
  HKEY FCurrentKey = nullptr;
};

}  // namespace lectara
