/*
 * Hands the engine one function that enrols the 2-D physics classes, so registering the module
 * does not itself call any class's enrolment. That function keeps no state and takes no arguments.
 * It goes through the classes in a fixed order, settings first and the material last.
 */
#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

void EnrolPhysics2DClasses()
{
    Physics2DSettings::EnrolClass();
    Rigidbody2D::EnrolClass();
    Collider2D::EnrolClass();
    CircleCollider2D::EnrolClass();
    PolygonCollider2D::EnrolClass();
    PolygonColliderBase2D::EnrolClass();
    BoxCollider2D::EnrolClass();
    EdgeCollider2D::EnrolClass();
    Joint2D::EnrolClass();
    SpringJoint2D::EnrolClass();
    DistanceJoint2D::EnrolClass();
    HingeJoint2D::EnrolClass();
    SliderJoint2D::EnrolClass();
    PhysicsMaterial2D::EnrolClass();
}

void RegisterPhysics2DModule()
{
    AddModuleClassEnrolment(EnrolPhysics2DClasses);
}
