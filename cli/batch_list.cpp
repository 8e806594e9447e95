/*
 * Builds the input and output pairs that a batch run works on. batch_list feeds each operand to a
 * ListMaker. For each input it names the output and walks folders under -r. Inputs that are
 * encrypted already become skipped lines, and items that must not be done are marked with a
 * refusal code and cause. finish then refuses outputs that clash with another item's input or
 * output. Refused items stay in the list so that the run reports them.
 */
#include "batch_list.h"

#include "console.h"
#include "output_names.h"
#include "platform/platform.h"
#include "vault.h"

#include <map>

namespace sorvane::cli {
namespace {

class ListMaker {
public:
    // The suffix of encrypted names is --suffix when given, otherwise the default that
    // encrypted_suffix picks for the invocation.
    explicit ListMaker(const Invocation& invocation)
        : naming_{invocation.command == Command::encrypt_file, invocation.suffix, invocation.output_dir},
          encrypted_suffix_(invocation.suffix.value_or(std::string(encrypted_suffix(invocation)))),
          recursive_(invocation.recursive), force_(invocation.force)
    {
    }

    void add_operand(const std::string& operand)
    {
        const Entry entry = entry_at(operand);
        // Only under -r is a folder walked, and its tree_end is the operand's length. Otherwise
        // every operand, folder or not, becomes one item whose tree_end is npos.
        if (recursive_ && entry.kind == EntryKind::folder)
            add_folder(operand, last_part(operand), operand.size());
        else
            add_file(operand, last_part(operand), entry.size, std::string::npos);
    }

    BatchList finish()
    {
        refuse_clashing_outputs();
        return std::move(list_);
    }

private:
    void add_file(const std::string& input, const std::string& below, std::uint64_t size, std::size_t tree_end)
    {
        BatchItem item;
        item.input = input;
        item.size = size;
        item.tree_end = tree_end;
        // When no output name can be made, the item is still listed, with an empty output, and
        // refused as unopenable.
        if (const auto output = output_name(naming_, input, below)) {
            item.output = *output;
            // With --output-dir out this is 3, the length of "out".
            if (naming_.output_dir)
                item.output_tree_end = naming_.output_dir->size();
        } else
            refuse(item, result_input_unopenable, "Name does not end in " + *naming_.suffix);
        // This check runs after naming so that the output can be tested too. A skipped input goes
        // to skipped, not items, so it gets no status.
        if (const auto reason = already_encrypted(item)) {
            list_.skipped.push_back("sorvane: skipped " + input + ": " + *reason + "\n");
            return;
        }
        list_.items.push_back(std::move(item));
    }

    // Encrypting again what a run encrypted before would seal a sealed file, so a second
    // run over the same files changes nothing: an encrypted input (format 2, or by its
    // name a legacy one) is left out, and so is one whose output is encrypted already,
    // unless --force asks for that output to be made anew.
    std::optional<std::string> already_encrypted(const BatchItem& item) const
    {
        if (!naming_.encrypting)
            return std::nullopt;
        if (carries_suffix(last_part(item.input), encrypted_suffix_))
            return "Already encrypted: the name ends in " + encrypted_suffix_;
        if (TSorvaneVault::IsVaultFile(platform::NativePath::from_argument(item.input)))
            return "Already encrypted (format 2)";
        // The output is looked at only when force is off, a name exists and something is there. A
        // missing output never causes a skip.
        if (!force_ && !item.output.empty() && entry_at(item.output).kind != EntryKind::missing &&
            (carries_suffix(last_part(item.output), encrypted_suffix_) ||
             TSorvaneVault::IsVaultFile(platform::NativePath::from_argument(item.output))))
            return "Already encrypted into " + item.output + " (-f makes it anew)";
        return std::nullopt;
    }

    // Links are never followed, so the walk stays inside the tree and cannot loop.
    void add_folder(const std::string& folder, const std::string& below, std::size_t tree_end)
    {
        // The cause is cleared first so that the one recorded is the listing's. A folder that
        // cannot be listed becomes one refused item under the folder's name.
        platform::clear_failure_cause();
        const auto entries = folder_entries(folder);
        if (!entries) {
            BatchItem item;
            item.input = folder;
            refuse(item, result_input_unopenable, platform::last_failure_cause());
            list_.items.push_back(std::move(item));
            return;
        }
        for (const Entry& entry : *entries) {
            const std::string path = joined(folder, entry.name);
            const std::string path_below = joined(below, entry.name);
            // Each entry keeps the operand's tree_end however deep the walk goes. The below path
            // grows from the operand's last part: for operand x/docs and entry a/b.txt it is
            // docs/a/b.txt.
            switch (entry.kind) {
            case EntryKind::folder: add_folder(path, path_below, tree_end); break;
            case EntryKind::regular:
            case EntryKind::missing: // gone since the listing: reported as missing
                // Decrypting a tree means its encrypted files; the others are left alone.
                if (naming_.encrypting || !naming_.suffix || carries_suffix(entry.name, *naming_.suffix))
                    add_file(path, path_below, entry.size, tree_end);
                break;
            // Links and other non-regular entries are only reported as skipped and never become
            // items.
            case EntryKind::link: list_.skipped.push_back("sorvane: skipped " + path + ": Is a symbolic link\n"); break;
            case EntryKind::other:
                list_.skipped.push_back("sorvane: skipped " + path + ": Not a regular file\n");
                break;
            }
        }
    }

    static void refuse(BatchItem& item, std::int32_t code, std::string cause)
    {
        item.refusal = code;
        item.refusal_cause = std::move(cause);
    }

    void refuse_clashing_outputs()
    {
        // Each input name maps to its first index; emplace keeps the first of duplicates.
        std::map<std::string, std::size_t> inputs;
        for (std::size_t i = 0; i < list_.items.size(); ++i)
            inputs.emplace(list_.items[i].input, i);
        std::map<std::string, std::size_t> outputs;
        for (std::size_t i = 0; i < list_.items.size(); ++i) {
            BatchItem& item = list_.items[i];
            // A refused item neither clashes nor claims its output.
            if (item.refusal != result_success)
                continue;
            const auto input = inputs.find(item.output);
            const auto [output, first] = outputs.emplace(item.output, i);
            // Suppose item 0 is a.txt with output a.txt.enc and item 1's input is a.txt.enc. Item
            // 0's output is then another item's input, so item 0 is refused. Otherwise the first
            // item to claim an output keeps it, and later items with that output are refused,
            // naming the first one's input.
            if (input != inputs.end() && input->second != i)
                refuse(item, result_output_failed, "Is another FILE of this run");
            else if (!first)
                refuse(item, result_output_failed, "Is also the output of " + list_.items[output->second].input);
        }
    }

    OutputNaming naming_;
    std::string encrypted_suffix_;
    bool recursive_;
    bool force_;
    BatchList list_;
};

} // namespace

BatchList batch_list(const Invocation& invocation)
{
    ListMaker maker(invocation);
    for (const std::string& operand : invocation.operands)
        maker.add_operand(operand);
    return maker.finish();
}

} // namespace sorvane::cli
