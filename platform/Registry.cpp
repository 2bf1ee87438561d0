// The system registry, one key at a time.
#include "platform/Registry.h"

namespace lectara {

// Holds one open registry key at a time and reads and writes DWORD values in it. OpenKey closes
// the former key first, so after a failed open there is none; ValueExists then answers False, and
// reads and writes raise. DeleteKey works from RootKey and takes no account of the open key.
bool TRegistry::OpenKey(const std::wstring& Key, bool CanCreate) {
  CloseKey();
  HKEY key = nullptr;
  LONG result;
  if (CanCreate)
    result = ::RegCreateKeyExW(RootKey, Key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  else
    result = ::RegOpenKeyExW(RootKey, Key.c_str(), 0, KEY_READ | KEY_WRITE, &key);
  if (result != ERROR_SUCCESS) return false;
  FCurrentKey = key;
  return true;
}

// Clearing the handle lets OpenKey and the destructor call this repeatedly without closing a key
// twice.
void TRegistry::CloseKey() {
  if (FCurrentKey) ::RegCloseKey(FCurrentKey);
  FCurrentKey = nullptr;
}

bool TRegistry::ValueExists(const std::wstring& Name) const {
  return FCurrentKey && ::RegQueryValueExW(FCurrentKey, Name.c_str(), nullptr, nullptr, nullptr,
                                           nullptr) == ERROR_SUCCESS;
}

// A value of another type raises just as a missing one does. The bits are kept as they are, so a
// stored 0xFFFFFFFF reads as -1.
int32_t TRegistry::ReadInteger(const std::wstring& Name) const {
  DWORD type = 0, value = 0, size = sizeof(value);
  if (!FCurrentKey ||
      ::RegQueryValueExW(FCurrentKey, Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    throw ERegistryException(L"Invalid data type for '" + Name + L"'");
  return static_cast<int32_t>(value);
}

void TRegistry::WriteInteger(const std::wstring& Name, int32_t Value) {
  const DWORD value = static_cast<DWORD>(Value);
  if (!FCurrentKey ||
      ::RegSetValueExW(FCurrentKey, Name.c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&value), sizeof(value)) != ERROR_SUCCESS)
    throw ERegistryException(L"Failed to set data for '" + Name + L"'");
}

bool TRegistry::DeleteKey(const std::wstring& Key) {
  return ::RegDeleteKeyW(RootKey, Key.c_str()) == ERROR_SUCCESS;
}

}  // namespace lectara
