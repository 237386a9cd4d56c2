/*
 * Opens a PE file with ReadImage and finds its resource directory. It then either reads the tree
 * in place, or rebuilds the section and splices it into a new copy of the file as a
 * ResourceSectionPlan lays out, patching headers last.
 */
#include "tools/pakwright/pe_resources.h"

#include <algorithm>

#include "tools/pakwright/pe_bytes.h"
#include "tools/pakwright/pe_format.h"
#include "tools/pakwright/pe_header_update.h"
#include "tools/pakwright/pe_image.h"
#include "tools/pakwright/pe_resource_section_plan.h"
#include "tools/pakwright/pe_resource_section_writer.h"
#include "tools/pakwright/pe_resource_tree_reader.h"

namespace tools::brand {

bool LooksLikePe(std::span<const std::byte> file) {
  if (file.size() < pe::kMzHeaderSize || file[0] != std::byte{'M'} || file[1] != std::byte{'Z'})
    return false;
  // The field at kPeHeaderPointer gives the offset of the PE signature, which must lie wholly
  // inside the file before it is read.
  const std::uint64_t signature = pe::Read32(file, pe::kPeHeaderPointer);
  return signature + pe::kSignatureSize <= file.size() &&
         pe::Read32(file, signature) == pe::kPeSignature;
}

ResourceSet ReadPeResources(std::span<const std::byte> file) {
  const pe::Image image = pe::ReadImage(file);
  const pe::DataDirectory tree = image.Directory(pe::kResourceDirectory);
  // A zero directory address means the file has no resource tree.
  if (tree.address == 0) return {};
  const std::optional<std::size_t> index = image.SectionHolding(tree.address);
  if (!index) throw BrandError("malformed PE file: the resource tree lies outside every section");
  const pe::Section& section = image.sections[*index];
  // Only bytes that are both stored in the file and inside the section's virtual extent are read.
  // A section with no raw bytes gives an empty span, which the check below rejects.
  const std::span<const std::byte> bytes =
      section.rawSize == 0
          ? std::span<const std::byte>()
          : file.subspan(section.rawPointer, std::min(section.rawSize, section.VirtualExtent()));
  const std::size_t root = tree.address - section.virtualAddress;
  if (root >= bytes.size())
    throw BrandError("malformed PE file: the resource tree lies outside its section's bytes");
  return pe::ReadResourceTree(bytes, section.virtualAddress, root);
}

std::vector<std::byte> WritePeResources(std::span<const std::byte> file,
                                        const ResourceSet& resources, bool dropSignature) {
  const pe::Image image = pe::ReadImage(file);
  const pe::ResourceSectionWriter writer(resources);
  // With no resources to write and none before, the plan is asked for 0 bytes, so no section is
  // added. An empty set for a file that had resources still gets a section holding an empty root
  // table.
  const bool nothing =
      resources.entries.empty() && image.Directory(pe::kResourceDirectory).address == 0;
  const pe::ResourceSectionPlan plan =
      pe::PlanResourceSection(image, file, nothing ? 0 : writer.Size(), dropSignature);
  // The vector starts zeroed. This fills the gap before sectionPointer and gives Write the zeroed
  // buffer it needs.
  std::vector<std::byte> out(plan.NewFileSize());
  std::copy_n(file.begin(), plan.prefixEnd, out.begin());
  if (plan.virtualSize != 0)
    writer.Write(std::span(out).subspan(plan.sectionPointer, plan.virtualSize),
                 plan.virtualAddress);
  std::copy(file.begin() + static_cast<std::ptrdiff_t>(plan.tailStart),
            file.begin() + static_cast<std::ptrdiff_t>(plan.tailEnd),
            out.begin() + static_cast<std::ptrdiff_t>(plan.sectionPointer + plan.rawSize));
  // Headers are patched last, in the new bytes, from the old image and the plan's moves.
  pe::UpdateHeaders(out, image, plan);
  return out;
}

}  // namespace tools::brand
