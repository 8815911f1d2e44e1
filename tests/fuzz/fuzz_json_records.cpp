// JSON text from outside: records read and written back, the report writer, the data-file
// reader and the duplicate-key scan.
#include "FuzzSupport.h"
#include "engine/Log.h"
#include "engine/json/DuplicateKeys.h"
#include "engine/json/JsonRecords.h"
#include "engine/json/JsonText.h"
#include "engine/platform/Application.h"
#include "engine/scene/JsonFile.h"
#include "game/core/GameSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vx::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(vx::fuzz::Text(data, size));
    vx::game::GameSettings game;
    if (vx::JsonRecords::FromJson(text, game)) (void)vx::JsonRecords::ToJson(game, true);
    vx::AppSettings app;
    if (vx::JsonRecords::FromJson(text, app)) (void)vx::JsonRecords::ToJson(app);
    vx::Json parsed;
    if (vx::JsonText::Parse(text, parsed).empty()) (void)vx::JsonText::Dump(parsed, 2);
    const vx::JsonFile file = vx::ParseJsonText(text);
    if (file.json) (void)vx::JsonText::FindDuplicateKeys(text);
    vx::Log::ClearLines();  // the capture would otherwise grow with every input
    return 0;
}
