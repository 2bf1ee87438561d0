// The platform's binary component stream: readers and writers of components,
// collections and persistent objects through their published and defined properties.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"
#include "platform/Collections.h"
#include "platform/Persistent.h"

namespace lectara {

// The type byte in front of every value of a component stream (file format).
enum class TValueType : uint8_t {
  vaNull = 0,  // end of a list
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,  // 10-byte x87 extended float
  vaString = 6,    // short string: length byte, 8-bit characters
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,   // 4-byte length, bytes
  vaSet = 11,      // member names as short strings, then an empty one
  vaLString = 12,  // 4-byte length, 8-bit characters
  vaNil = 13,
  vaCollection = 14,  // items, each optionally an integer order and a property list
  vaSingle = 15,
  vaCurrency = 16,  // 64-bit integer, 1/10000 units
  vaDate = 17,      // 8-byte double
  vaWString = 18,   // 4-byte count, UTF-16 code units
  vaInt64 = 19,
  vaUTF8String = 20,  // 4-byte length, UTF-8 bytes
  vaDouble = 21,
};

// The four bytes every component stream starts with.
inline constexpr char FilerSignature[4] = {'T', 'P', 'F', '0'};

// Named integer constants the stream uses for colours, cursors and charsets.
bool IntToIdent(TIntIdents kind, int64_t value, std::string& ident);
bool IdentToInt(TIntIdents kind, std::string_view ident, int64_t& value);

// Conversions between double and the 10-byte extended float of the stream, done in
// software so that both builds write and read identical bytes. False for an extended
// value that has no finite double (infinity, NaN, overflow).
void DoubleToExtended(double value, uint8_t out[10]);
bool ExtendedToDouble(const uint8_t in[10], double& value);

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader& reader)>;
using TWriterProc = std::function<void(TWriter& writer)>;
using TStreamProc = std::function<void(TStream& stream)>;

class TFiler : public TObject {
 public:
  explicit TFiler(TStream& stream) : FStream(stream) {}
  // Extra stream values of an object, offered from its DefineProperties: a reader calls
  // ReadData when the value in hand has that name; a writer calls WriteData when HasData.
  virtual void DefineProperty(std::string_view name, const TReaderProc& readData,
                              const TWriterProc& writeData, bool hasData) = 0;
  virtual void DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                                    const TStreamProc& writeData, bool hasData) = 0;
  TStream& Stream() const { return FStream; }
  TComponent* Root() const { return FRoot; }

 protected:
  TStream& FStream;
  TComponent* FRoot = nullptr;
};

// Handler of reading errors (an unknown property, a bad value of a published
// property): setting Handled skips the value and reading goes on.
using TReaderError =
    std::function<void(TReader& reader, const std::wstring& message, bool& handled)>;

// Reads a component stream. The data is hostile: every length is checked against the
// bytes left, nesting is limited, and every fault of the data raises EReadError.
class TReader : public TFiler {
 public:
  // Nesting of lists, collections and components beyond this is a damaged stream.
  static constexpr int MaxDepth = 100;

  explicit TReader(TStream& stream);

  TReaderError OnError;

  void DefineProperty(std::string_view name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  // Values.
  TValueType ReadValue();
  TValueType NextValue();  // peeks
  bool EndOfList() { return NextValue() == TValueType::vaNull; }
  void ReadListBegin();
  void ReadListEnd();
  int32_t ReadInteger();  // 8-, 16- or 32-bit forms
  int64_t ReadInt64();    // any integer form
  bool ReadBoolean();
  double ReadFloat();         // any float form or an integer
  std::wstring ReadString();  // any string form
  std::string ReadIdent();    // identifiers, and False/True/nil/Null
  std::string ReadStr();      // a bare short string (names)
  // A set value of names: raises EReadError for a value that is no set; calls Each for
  // every member name. Whatever raises half-way, the remaining names up to the empty
  // one are read first, so the stream stays in step, and the error goes on.
  void ReadSetMembers(const std::function<void(const std::string& name)>& each);
  // A set of Info's values as bits; an unknown name is a bad property value.
  uint64_t ReadSet(const TEnumInfo& info);
  std::vector<uint8_t> ReadBinary();
  void SkipValue();
  void ReadSignature();

  // Objects.
  void ReadProperty(TPersistent& instance);
  // Properties up to and including the end-of-list marker.
  void ReadProperties(TPersistent& instance);
  // The collection marker, then the items (the collection is cleared first).
  void ReadCollection(TCollection& collection);
  // A component (created from its class name when nullptr) with its properties and
  // children; Loaded is called on what was read when this is the outermost read.
  TComponent* ReadComponent(TComponent* component);
  // The class name of the component that starts here (after its optional flags), leaving the
  // position where it was; raises EReadError when the bytes run out.
  std::string PeekComponentClassName();
  // The signature, then the root component (created when nullptr, freed again when
  // reading it fails). Children get the root as owner.
  TComponent* ReadRootComponent(TComponent* root);

  // Name of the defined property being matched (empty once one took it).
  const std::string& PropName() const { return FPropName; }
  // Offers Message to OnError; answers whether it was handled.
  bool Error(const std::wstring& message);
  int64_t BytesLeft() const { return FEnd - FPos; }

 private:
  friend class TReaderDepth;
  void Read(void* buffer, int64_t count);
  void Skip(int64_t count);
  uint8_t ReadByte();
  int32_t ReadLength();  // 4-byte length, checked against the bytes left
  std::wstring ReadStringBody(TValueType type);
  void ReadPropValue(TPersistent& instance, const TPropInfo& prop);
  void PropertyError(const std::string& name);
  void SkipProperty();
  void SkipSetBody();
  void SkipCollection();
  void SkipComponent(bool skipHeader);
  TComponent* DoReadComponent(TComponent* component);
  void ReadComponentData(TComponent* component);
  void EndReading(bool success);
  [[noreturn]] static void InvalidValue();
  [[noreturn]] static void InvalidStream();

  int64_t FPos = 0;
  int64_t FEnd = 0;
  int FDepth = 0;
  int FComponentDepth = 0;
  bool FCanHandleExcepts = true;
  bool FDeclined = false;  // an error the handler declined is passing outwards
  std::string FPropName;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::vector<TComponent*> FLoaded;
};

// Writes a component stream.
class TWriter : public TFiler {
 public:
  explicit TWriter(TStream& stream) : TFiler(stream) {}

  void DefineProperty(std::string_view name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(std::string_view name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  void WriteValue(TValueType value);
  void WriteInteger(int64_t value);  // the smallest integer form
  void WriteBoolean(bool value);
  void WriteFloat(double value);  // extended
  void WriteDouble(double value);
  void WriteSingle(float value);
  void WriteCurrency(double value);
  void WriteDate(double value);
  // Text of characters below 128 as WriteAnsiString writes it; other text in the UTF-8 form
  // when shorter than UTF-16, else the UTF-16 form.
  void WriteString(std::wstring_view value);
  void WriteIdent(std::string_view ident);
  void WriteStr(std::string_view value);  // bare short string, cut at 255 bytes
  // 8-bit text as a string value: the short form below 256 bytes, else the long form.
  void WriteAnsiString(std::string_view value);
  void WriteListBegin() { WriteValue(TValueType::vaList); }
  void WriteListEnd() { WriteValue(TValueType::vaNull); }
  void WriteSet(uint64_t bits, const TEnumInfo& info);
  void WriteBinary(const void* data, int32_t size);
  void WriteSignature();

  // Published properties of an object that the writer's owner keeps out of the stream.
  std::function<bool(const TPersistent& instance, std::string_view name)> LeaveOut;

  // Published properties that are stored, not default and not left out, then defined ones.
  void WriteProperties(TPersistent& instance);
  void WriteCollection(TCollection& collection);
  void WriteComponent(TComponent& component);
  // Signature and root component; no ancestor streams are supported (ancestor nullptr).
  void WriteDescendent(TComponent& root, TComponent* ancestor);
  void WriteRootComponent(TComponent& root) { WriteDescendent(root, nullptr); }

 private:
  void Write(const void* buffer, int64_t count) { FStream.WriteBuffer(buffer, count); }
  void WritePropName(std::string_view name);
  void WriteProperty(TPersistent& instance, const TPropInfo& prop);
  std::string FPropPath;
};

// Stream-level helpers (the platform stream's own component methods).
void WriteComponentToStream(TStream& stream, TComponent& component,
                            const decltype(TWriter::LeaveOut)& leaveOut = nullptr);
TComponent* ReadComponentFromStream(TStream& stream, TComponent* instance,
                                    const TReaderError& onError = nullptr);
// A persistent object's properties alone, ended by the end-of-list marker.
void WritePersistentToStream(TStream& stream, TPersistent& instance);
void ReadPersistentFromStream(TStream& stream, TPersistent& instance,
                              const TReaderError& onError = nullptr);

}  // namespace lectara
