// CBrickPlugInParticleSystem gives a brick a running particle system from the game's particle-system list: the
// running copy is made when the brick starts, advanced every step and drawn with the brick. A brick runs at most
// one: every such plug-in of the brick, wherever it sits, works on the first one of the brick's root list.
#pragma once

#include "engine/object/FPoint.h"
#include "game/plugins/BrickPlugIn.h"

#include <cstdint>
#include <memory>

class CParticleSystem;
class CPolygon2D;

class CBrickPlugInParticleSystem : public CBrickPlugIn {
public:
    CBrickPlugInParticleSystem();
    ~CBrickPlugInParticleSystem() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void Draw(CPlugInDrawContext* context) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;

    // The template's emitter polygon, its replacement, and the origin the editor edits it around.
    virtual const CPolygon2D* GetTemplatePolygon() const;
    virtual void SetTemplatePolygon(const CPolygon2D& polygon);
    virtual CFPoint GetOrigin(CBrickBase* brick) const;

    // The brick's first particle-system plug-in of its root list, added there when create is set.
    static CBrickPlugInParticleSystem* FindOrAddParticleSystemPlugIn(CBrickBase* brick, bool create);
    // Points the brick's one running particle system at the list item and restarts it at the brick.
    static CParticleSystem* AttachParticleSystem(CBrickBase* brick, int32_t listIndex);

    CParticleSystem* GetRunningCopy() const { return m_RunningCopy.get(); }

    int32_t m_ParticleSystem = 0;
    CFPoint m_Offset;

private:
    std::unique_ptr<CParticleSystem> m_RunningCopy;
};
