/*
 * Keeps the metaflags in force during a reference walk as a stack of running unions, so a pop
 * restores the enclosing field's flags by reading the entry below.
 */
#include "Runtime/Loading/PPtrRemapTransfer.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

PPtrRemapTransfer::PPtrRemapTransfer(uint32_t flags, bool writeBack, GenerateIDFunctor* functor)
    : m_Flags(flags), m_Functor(functor), m_WriteBack(writeBack)
{
    EnsureCoreClassTransfersRegistered();
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(kNoMetaFlags);
}

void PPtrRemapTransfer::PushMetaFlag(uint32_t metaFlags)
{
    // Pushing 1 and then 4 makes 5 current; one pop brings back 1.
    m_CurrentMetaFlags |= metaFlags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    // The bottom entry stays: more pops than pushes is a caller's mistake.
    VORTA_FAIL_COND(m_MetaFlagStack.size() <= 1, "PopMetaFlag without a matching PushMetaFlag");
    m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}
