// The 3D buffer and listener interfaces: every parameter kept, applied at
// once or at the listener's commit, checked against DirectSound's limits and
// answered back.
#include <cmath>

#include "platform/dsound_internal.h"

using namespace plat::ds;

namespace {

// DWORD is unsigned, so the single upper bound is the whole range check.
bool ValidMode(DWORD mode) { return mode <= DS3DMODE_DISABLE; }
// Bounding the outer angle also bounds the inner one. Equal angles pass: ConeGain divides by their
// difference only for an angle strictly between them.
bool ValidCone(DWORD inside, DWORD outside) { return inside <= outside && outside <= DS3D_MAXCONEANGLE; }
bool ValidVolume(LONG volume) { return volume >= DSBVOLUME_MIN && volume <= DSBVOLUME_MAX; }
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const D3DVECTOR& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
// Zero is allowed; DistanceGain answers a minimum of zero with full gain instead of dividing by
// it.
bool ValidDistance(float d) { return Finite(d) && d >= 0.0f; }
bool ValidFactor(float f, float max) { return Finite(f) && f >= 0.0f && f <= max; }
// Unlike the roll-off and Doppler factors, this one must be above zero, and it has no upper limit
// beyond being finite.
bool ValidDistanceFactor(float f) { return Finite(f) && f > 0.0f; }

// The size is tested first, so a structure of another size is refused before its other fields are
// looked at. One bad field refuses the whole structure.
bool Valid(const DS3DBUFFER& p) {
  return p.dwSize == sizeof p && Finite(p.vPosition) && Finite(p.vVelocity) &&
         ValidCone(p.dwInsideConeAngle, p.dwOutsideConeAngle) && Finite(p.vConeOrientation) &&
         ValidVolume(p.lConeOutsideVolume) && ValidDistance(p.flMinDistance) && ValidDistance(p.flMaxDistance) &&
         ValidMode(p.dwMode);
}

bool Valid(const DS3DLISTENER& p) {
  return p.dwSize == sizeof p && Finite(p.vPosition) && Finite(p.vVelocity) && Finite(p.vOrientFront) &&
         Finite(p.vOrientTop) && ValidDistanceFactor(p.flDistanceFactor) &&
         ValidFactor(p.flRolloffFactor, DS3D_MAXROLLOFFFACTOR) && ValidFactor(p.flDopplerFactor, DS3D_MAXDOPPLERFACTOR);
}

// Settings::Set treats whatever is not DS3D_DEFERRED as immediate, so a stray flag has to be
// stopped here.
bool ValidApply(DWORD apply) { return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED; }

// Checks the value and the apply flag, then makes the change through the
// interface's settings.
template <typename Object, typename Change>
HRESULT Change3D(Object* object, bool valid, DWORD apply, Change change) {
  // Refused before the lock is taken, leaving both the current and the pending settings as they
  // were.
  if (!valid || !ValidApply(apply)) return DSERR_INVALIDPARAM;
  // The mixer holds this same lock while Place reads the settings, so it never meets a
  // half-written vector or structure.
  Guard guard(LayerLock());
  object->settings.Set(apply, change);
  return DS_OK;
}

// Answers from the settings in force only. After a deferred SetMode, GetMode still gives the old
// mode until CommitDeferredSettings runs.
template <typename Object, typename Read>
HRESULT Read3D(Object* object, bool given, Read read) {
  if (!given) return DSERR_INVALIDPARAM;
  Guard guard(LayerLock());
  read(object->settings.current);
  return DS_OK;
}

}  // namespace

// 3D buffers.

ULONG IDirectSound3DBuffer::AddRef() { return AddReference(Impl(this)); }

// The buffer is read out as an argument before the call, because the last release deletes this
// object.
ULONG IDirectSound3DBuffer::Release() { return ReleaseInterface(Impl(this), Impl(this)->buffer); }

HRESULT IDirectSound3DBuffer::GetAllParameters(DS3DBUFFER* p) {
  return Read3D(Impl(this), p != nullptr, [&](const DS3DBUFFER& c) { *p = c; });
}
HRESULT IDirectSound3DBuffer::SetAllParameters(const DS3DBUFFER* p, DWORD apply) {
  // The null test must come before Valid dereferences p; the change itself runs only after both
  // have passed. A deferred call replaces the whole pending structure, including fields set by
  // earlier deferred calls.
  return Change3D(Impl(this), p && Valid(*p), apply, [&](DS3DBUFFER& s) { s = *p; });
}
HRESULT IDirectSound3DBuffer::GetMode(DWORD* mode) {
  return Read3D(Impl(this), mode != nullptr, [&](const DS3DBUFFER& c) { *mode = c.dwMode; });
}
HRESULT IDirectSound3DBuffer::SetMode(DWORD mode, DWORD apply) {
  // Changes one field only. If other settings are pending, an immediate change goes into both
  // copies, so the later commit does not bring the old mode back.
  return Change3D(Impl(this), ValidMode(mode), apply, [&](DS3DBUFFER& s) { s.dwMode = mode; });
}
HRESULT IDirectSound3DBuffer::GetPosition(D3DVECTOR* v) {
  return Read3D(Impl(this), v != nullptr, [&](const DS3DBUFFER& c) { *v = c.vPosition; });
}
HRESULT IDirectSound3DBuffer::SetPosition(float x, float y, float z, DWORD apply) {
  const D3DVECTOR v{x, y, z};
  return Change3D(Impl(this), Finite(v), apply, [&](DS3DBUFFER& s) { s.vPosition = v; });
}
HRESULT IDirectSound3DBuffer::GetVelocity(D3DVECTOR* v) {
  return Read3D(Impl(this), v != nullptr, [&](const DS3DBUFFER& c) { *v = c.vVelocity; });
}
HRESULT IDirectSound3DBuffer::SetVelocity(float x, float y, float z, DWORD apply) {
  const D3DVECTOR v{x, y, z};
  return Change3D(Impl(this), Finite(v), apply, [&](DS3DBUFFER& s) { s.vVelocity = v; });
}
HRESULT IDirectSound3DBuffer::GetConeAngles(DWORD* inside, DWORD* outside) {
  // Both pointers are required; if either is null, neither is written.
  return Read3D(Impl(this), inside && outside, [&](const DS3DBUFFER& c) {
    *inside = c.dwInsideConeAngle;
    *outside = c.dwOutsideConeAngle;
  });
}
HRESULT IDirectSound3DBuffer::SetConeAngles(DWORD inside, DWORD outside, DWORD apply) {
  // The angles are set as a pair because their order is checked: 90 and 180 pass, 180 and 90 are
  // refused.
  return Change3D(Impl(this), ValidCone(inside, outside), apply, [&](DS3DBUFFER& s) {
    s.dwInsideConeAngle = inside;
    s.dwOutsideConeAngle = outside;
  });
}
HRESULT IDirectSound3DBuffer::GetConeOrientation(D3DVECTOR* v) {
  return Read3D(Impl(this), v != nullptr, [&](const DS3DBUFFER& c) { *v = c.vConeOrientation; });
}
HRESULT IDirectSound3DBuffer::SetConeOrientation(float x, float y, float z, DWORD apply) {
  // Any finite length will do, since ConeGain scales the vector to unit length; a zero vector
  // leaves the cone without effect.
  const D3DVECTOR v{x, y, z};
  return Change3D(Impl(this), Finite(v), apply, [&](DS3DBUFFER& s) { s.vConeOrientation = v; });
}
HRESULT IDirectSound3DBuffer::GetConeOutsideVolume(LONG* volume) {
  return Read3D(Impl(this), volume != nullptr, [&](const DS3DBUFFER& c) { *volume = c.lConeOutsideVolume; });
}
HRESULT IDirectSound3DBuffer::SetConeOutsideVolume(LONG volume, DWORD apply) {
  // In hundredths of a decibel. With a cone of 90 to 180 degrees and -2000 here, a listener at a
  // full angle of 135 gets -1000, an amplitude of about 0.32.
  return Change3D(Impl(this), ValidVolume(volume), apply, [&](DS3DBUFFER& s) { s.lConeOutsideVolume = volume; });
}
HRESULT IDirectSound3DBuffer::GetMinDistance(float* d) {
  return Read3D(Impl(this), d != nullptr, [&](const DS3DBUFFER& c) { *d = c.flMinDistance; });
}
HRESULT IDirectSound3DBuffer::SetMinDistance(float d, DWORD apply) {
  // Roll-off starts here: with a minimum of 10 and a roll-off factor of 1, a source 40 away plays
  // at 10 / (10 + 30) = 0.25.
  return Change3D(Impl(this), ValidDistance(d), apply, [&](DS3DBUFFER& s) { s.flMinDistance = d; });
}
HRESULT IDirectSound3DBuffer::GetMaxDistance(float* d) {
  return Read3D(Impl(this), d != nullptr, [&](const DS3DBUFFER& c) { *d = c.flMaxDistance; });
}
HRESULT IDirectSound3DBuffer::SetMaxDistance(float d, DWORD apply) {
  // Distance counts only up to this value: minimum 10, maximum 20 and factor 1 give 0.5 at 20 and
  // at 40 alike, unless the buffer's flags ask for silence beyond it.
  return Change3D(Impl(this), ValidDistance(d), apply, [&](DS3DBUFFER& s) { s.flMaxDistance = d; });
}

// The listener.

ULONG IDirectSound3DListener::AddRef() { return AddReference(Impl(this)); }

ULONG IDirectSound3DListener::Release() { return ReleaseInterface(Impl(this), Impl(this)->primary); }

HRESULT IDirectSound3DListener::GetAllParameters(DS3DLISTENER* p) {
  return Read3D(Impl(this), p != nullptr, [&](const DS3DLISTENER& c) { *p = c; });
}
HRESULT IDirectSound3DListener::SetAllParameters(const DS3DLISTENER* p, DWORD apply) {
  // Tested ahead of the parameters, so an injected failure is returned even for a null p, and no
  // setting changes.
  if (InjectedFailure() == plat::SoundFailure::ListenerParameters) return DSERR_GENERIC;
  return Change3D(Impl(this), p && Valid(*p), apply, [&](DS3DLISTENER& s) { s = *p; });
}
HRESULT IDirectSound3DListener::GetPosition(D3DVECTOR* v) {
  return Read3D(Impl(this), v != nullptr, [&](const DS3DLISTENER& c) { *v = c.vPosition; });
}
HRESULT IDirectSound3DListener::SetPosition(float x, float y, float z, DWORD apply) {
  const D3DVECTOR v{x, y, z};
  return Change3D(Impl(this), Finite(v), apply, [&](DS3DLISTENER& s) { s.vPosition = v; });
}
HRESULT IDirectSound3DListener::GetVelocity(D3DVECTOR* v) {
  return Read3D(Impl(this), v != nullptr, [&](const DS3DLISTENER& c) { *v = c.vVelocity; });
}
HRESULT IDirectSound3DListener::SetVelocity(float x, float y, float z, DWORD apply) {
  const D3DVECTOR v{x, y, z};
  return Change3D(Impl(this), Finite(v), apply, [&](DS3DLISTENER& s) { s.vVelocity = v; });
}
HRESULT IDirectSound3DListener::GetOrientation(D3DVECTOR* front, D3DVECTOR* top) {
  return Read3D(Impl(this), front && top, [&](const DS3DLISTENER& c) {
    *front = c.vOrientFront;
    *top = c.vOrientTop;
  });
}
HRESULT IDirectSound3DListener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz,
                                               DWORD apply) {
  // The two need not be unit length or square to each other, as ListenerFrame corrects them: front
  // (0, 0, 1) with top (0, -1, 1) yields top (0, -1, 0).
  const D3DVECTOR front{fx, fy, fz}, top{tx, ty, tz};
  return Change3D(Impl(this), Finite(front) && Finite(top), apply, [&](DS3DLISTENER& s) {
    s.vOrientFront = front;
    s.vOrientTop = top;
  });
}
HRESULT IDirectSound3DListener::GetDistanceFactor(float* f) {
  return Read3D(Impl(this), f != nullptr, [&](const DS3DLISTENER& c) { *f = c.flDistanceFactor; });
}
HRESULT IDirectSound3DListener::SetDistanceFactor(float f, DWORD apply) {
  // Metres per unit; in Place it scales only the Doppler speeds, not the distances used for
  // roll-off.
  return Change3D(Impl(this), ValidDistanceFactor(f), apply, [&](DS3DLISTENER& s) { s.flDistanceFactor = f; });
}
HRESULT IDirectSound3DListener::GetRolloffFactor(float* f) {
  return Read3D(Impl(this), f != nullptr, [&](const DS3DLISTENER& c) { *f = c.flRolloffFactor; });
}
HRESULT IDirectSound3DListener::SetRolloffFactor(float f, DWORD apply) {
  // Zero turns roll-off off: DistanceGain then divides the minimum distance by itself.
  return Change3D(Impl(this), ValidFactor(f, DS3D_MAXROLLOFFFACTOR), apply,
                  [&](DS3DLISTENER& s) { s.flRolloffFactor = f; });
}
HRESULT IDirectSound3DListener::GetDopplerFactor(float* f) {
  return Read3D(Impl(this), f != nullptr, [&](const DS3DLISTENER& c) { *f = c.flDopplerFactor; });
}
HRESULT IDirectSound3DListener::SetDopplerFactor(float f, DWORD apply) {
  // Zero skips the pitch change in Place. With this and the distance factor at 1, a source closing
  // at 34.3 units per second on a still listener plays at 343 / 308.7, about 1.11 times its rate.
  return Change3D(Impl(this), ValidFactor(f, DS3D_MAXDOPPLERFACTOR), apply,
                  [&](DS3DLISTENER& s) { s.flDopplerFactor = f; });
}

HRESULT IDirectSound3DListener::CommitDeferredSettings() {
  // Held across all the commits, so a mix hears either none of the deferred changes or all of them
  // together.
  Guard guard(LayerLock());
  Listener* l = Impl(this);
  l->settings.Commit();
  // The device is null once it is gone; this listener's own settings have been committed by then
  // regardless.
  if (Device* d = l->primary->device) {
    for (Buffer3D* b : d->buffers3D) b->settings.Commit();
    // Meeting this listener again in the list does no harm, since its first Commit cleared the
    // deferred flag and a second one changes nothing.
    for (Listener* other : d->listeners) other->settings.Commit();
  }
  return DS_OK;
}
