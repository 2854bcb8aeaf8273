// The definition codes of users and groups with their access rights, and
// of group membership. The host decides whether the import may define
// them: on a connection without that right the engine refuses, and the
// codes are read and skipped. A user's second text is a credential: it is
// handed to the engine only, never shown in a message.
#include <cstring>

#include "engine/requests.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "tagged/definition_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

struct AccessRight {
  const char* name;
  uint32_t value;
};

constexpr AccessRight kAccessRights[] = {
    {"DENY", 0xFFFFFFFEu}, {"OWNER", 0xFFFFFFFFu}, {"SECURITY", 0x1},     {"SAVE_AS", 0x2},
    {"PRINT", 0x4},        {"HEADER", 0x8},        {"FOOTER", 0x10},      {"EDIT", 0x20},
    {"LEVEL", 0x40},       {"FIELD", 0x80},        {"STYLE", 0x100},      {"LBK_INFO", 0x200},
    {"BOOKMARK", 0x400},   {"NOTE", 0x800},        {"LINK", 0x1000},      {"M_PEN", 0x2000},
    {"A_PEN", 0x4000},     {"M_GROUP", 0x8000},    {"A_GROUP", 0x10000}};

FilterContext& Ctx() { return *CurrentContext; }

// The rights listed after the name, OR-ed; an unknown one is error 17.
uint32_t RightsRead(TagCode code) {
  uint32_t rights = 0;
  char name[kNameBufferSize];
  while (CommaOptional() && NameRead(name, code)) {
    bool known = false;
    for (const AccessRight& r : kAccessRights) {
      if (NameEqualsNoCase(name, r.name)) {
        rights |= r.value;
        known = true;
      }
    }
    if (!known) ParseErrorReport(parse_error::kSyntax, code);
  }
  return rights;
}

void GroupAccessCode(TagCode code) {
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  const uint32_t rights = RightsRead(code);
  if (Ctx().levelPass) (void)AccessCreate(Ctx().lorebankHandle, name, 1, rights);
}

void UserAccessCode(TagCode code) {
  char name[kNameBufferSize];
  char secret[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  if (!CommaExpect(code) || !NameRead(secret, code)) return;
  const uint32_t rights = RightsRead(code);
  if (Ctx().levelPass && AccessCreate(Ctx().lorebankHandle, name, 0, rights) == 0)
    (void)AccessUserTextSet(Ctx().lorebankHandle, name, secret);
  std::memset(secret, 0, sizeof secret);
}

void MembershipCode(TagCode code) {
  char first[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(first, code)) return;
  char name[kNameBufferSize];
  while (CommaOptional()) {
    if (!NameRead(name, code)) return;
    if (AccessMemberAdd(Ctx().lorebankHandle, name, 0, first) != 0)
      ParseErrorReport(parse_error::kSyntax, code);
  }
}

}  // namespace

void AccessDefinitionCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'U', 'G', GroupAccessCode);
  CodeTableSet(table, 'U', 'R', UserAccessCode);
  CodeTableSet(table, 'M', 'S', MembershipCode);
}

}  // namespace lore
