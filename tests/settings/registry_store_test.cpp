// The registry store's own cases: what the registry holds, and the types Windows has besides
// the two the settings use.
#include "platform/settings/registry_settings_store.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "form/form_settings.h"
#include "support/errors.h"
#include "temp_registry.h"

namespace halyard {
namespace {

using test::TempRegistry;

class RegistryStoreTest : public ::testing::Test {
 protected:
  std::wstring KeyPath() const { return RegistryText(temp_.Base() + "\\" + kRegistryKeyPath); }

  // The value as the registry holds it: its type and its data.
  std::pair<DWORD, std::vector<BYTE>> Raw(const wchar_t* name) const {
    // Asks twice: the first call gives the size, the second fills a buffer of that size. A missing
    // value comes back as REG_NONE with no data. RRF_NOEXPAND keeps variables such as %TEMP% as
    // they were stored.
    DWORD type = 0, size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, KeyPath().c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                     nullptr, &size) != ERROR_SUCCESS) {
      return {REG_NONE, {}};
    }
    std::vector<BYTE> data(size);
    RegGetValueW(HKEY_CURRENT_USER, KeyPath().c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                 data.data(), &size);
    // The second call sets size to the bytes it really copied, which can be fewer than first
    // reported.
    data.resize(size);
    return {type, data};
  }

  // Writes past the store, which offers only texts and integers, so that the other registry types
  // can be set up.
  void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    RegSetKeyValueW(HKEY_CURRENT_USER, KeyPath().c_str(), name, type, data, size);
  }

  TempRegistry temp_;
  // Takes its base path from temp_, so it must stay declared after it.
  RegistrySettingsStore store_{temp_.Base()};
};

TEST_F(RegistryStoreTest, IntegersAreDwordsAndTextsAreUnicodeStringsEveryByteComingBack) {
  std::string everyByte;
  // Starts at 1, because a zero byte would end a registry string.
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string greek = "\xC1\xE8\xDE\xED\xE1";  // Αθήνα in Windows-1253
  {
    // The block closes this key before the values are read back.
    auto key = store_.OpenForWriting(kRegistryKeyPath);
    ASSERT_NE(key, nullptr);
    key->WriteInteger("Protocol", -2);
    key->WriteString("SEPARAT", greek);
    key->WriteString(greek, "x");
    key->WriteString("all", everyByte);
  }
  const auto protocol = Raw(L"Protocol");
  EXPECT_EQ(protocol.first, static_cast<DWORD>(REG_DWORD));
  // -2 is FFFFFFFE in 32 bits, stored lowest byte first.
  EXPECT_EQ(protocol.second, (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF}));
  const auto separator = Raw(L"SEPARAT");
  EXPECT_EQ(separator.first, static_cast<DWORD>(REG_SZ));
  // The data includes its closing zero, which is where this constructor stops.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(separator.second.data())),
            L"\u0391\u03b8\u03ae\u03bd\u03b1");
  EXPECT_EQ(Raw(L"\u0391\u03b8\u03ae\u03bd\u03b1").first, static_cast<DWORD>(REG_SZ))
      << "a Greek name too";

  auto key = store_.OpenReadOnly(kRegistryKeyPath);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ReadInteger("protocol"), -2);
  EXPECT_EQ(key->ReadString(greek), "x");
  // The same name with the case of each letter reversed, in Windows-1253 bytes.
  EXPECT_EQ(key->ReadString("\xE1\xC8\xB9\xCD\xC1"), "x") << "Greek names fold their case too";
  EXPECT_EQ(key->ReadString("all"), everyByte);
  EXPECT_THAT(key->ValueNames(),
              ::testing::UnorderedElementsAre("Protocol", "SEPARAT", greek, "all"));
}

TEST_F(RegistryStoreTest, ValuesOfTheRegistrysOtherTypesAreNeitherTextsNorIntegers) {
  // Opening for writing creates the key; the returned object is released at once, so nothing holds
  // it during the raw writes.
  ASSERT_NE(store_.OpenForWriting(kRegistryKeyPath), nullptr);
  const std::uint64_t wide = 5;
  // The same four bytes as the DWORD 5, so only the type can cause the refusal.
  const BYTE bytes[] = {5, 0, 0, 0};
  // The literal adds a zero of its own, giving the two that end a REG_MULTI_SZ list.
  const wchar_t lines[] = L"a\0b\0";
  const wchar_t expandable[] = L"%TEMP%\\out";
  SetRaw(L"qword", REG_QWORD, &wide, sizeof wide);
  SetRaw(L"binary", REG_BINARY, bytes, sizeof bytes);
  SetRaw(L"lines", REG_MULTI_SZ, lines, sizeof lines);
  SetRaw(L"expandable", REG_EXPAND_SZ, expandable, sizeof expandable);
  auto key = store_.OpenReadOnly(kRegistryKeyPath);
  ASSERT_NE(key, nullptr);
  for (const char* other : {"qword", "binary", "lines"}) {
    EXPECT_TRUE(key->ValueExists(other)) << other;
    EXPECT_THROW(key->ReadInteger(other), HalyardError) << other;
    EXPECT_THROW(key->ReadString(other), HalyardError) << other;
  }
  EXPECT_EQ(key->ReadString("expandable"), "%TEMP%\\out") << "a string that is not expanded";
  EXPECT_THROW(key->ReadInteger("expandable"), HalyardError);
  // An absent text reads as empty, but an absent integer is raised, so a caller has to check that
  // it exists.
  EXPECT_EQ(key->ReadString("absent"), "");
  EXPECT_THROW(key->ReadInteger("absent"), HalyardError);
}

TEST_F(RegistryStoreTest, AMissingKeyOpensOnlyForWritingAndOneKeyIsOpenForWritingAtATime) {
  EXPECT_EQ(store_.OpenReadOnly(kRegistryKeyPath), nullptr);
  auto writer = store_.OpenForWriting(kRegistryKeyPath);
  ASSERT_NE(writer, nullptr);
  writer->WriteString("AsciiFolder1", "c:\\a");
  // Differs only in letter case, so it replaces the first value's data and adds no second value.
  writer->WriteString("ASCIIFOLDER1", "c:\\b");
  // The second attempt returns null at once while the first writer is still held.
  EXPECT_EQ(store_.OpenForWriting(kRegistryKeyPath), nullptr) << "would wait for its own lock";
  auto reader = store_.OpenReadOnly(kRegistryKeyPath);  // beside it, without waiting
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ValueNames(), std::vector<std::string>{"AsciiFolder1"})
      << "the spelling first written";
  EXPECT_EQ(reader->ReadString("asciifolder1"), "c:\\b");
  EXPECT_THROW(reader->WriteString("x", "y"), HalyardError) << "opened for reading only";
  // Releasing the writer frees the lock, so the next open for writing succeeds.
  writer.reset();
  EXPECT_NE(store_.OpenForWriting(kRegistryKeyPath), nullptr);
}

}  // namespace
}  // namespace halyard
